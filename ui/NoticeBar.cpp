#include "ui/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

NoticeBar::NoticeBar(QWidget* parent)
    : QFrame(parent)
    , m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("NoticeBar"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    hide();
    QPalette shade = palette();
    shade.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    setPalette(shade);
    m_rows->setContentsMargins(8, 4, 4, 4);
    m_rows->setSpacing(6);
}

void NoticeBar::put(const QString& key, const QString& text, bool closable)
{
    for (const Row& row : std::as_const(m_shown)) {
        if (row.key != key)
            continue;
        // In its place: a notice whose reason changed does not jump about.
        if ((row.widget->findChild<QToolButton*>() != nullptr) == closable) {
            row.widget->findChild<QLabel*>()->setText(text);
            follow();
            return;
        }
        remove(key);
        break;
    }
    auto* widget = new QWidget(this);
    widget->setFocusPolicy(Qt::NoFocus);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, widget);
    label->setFocusPolicy(Qt::NoFocus);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    line->addWidget(label, 1);
    if (closable) {
        auto* close = new QToolButton(widget);
        close->setText(QStringLiteral("×"));
        close->setToolTip(QStringLiteral("閉じる"));
        close->setFocusPolicy(Qt::NoFocus);
        close->setAutoRaise(true);
        line->addWidget(close, 0, Qt::AlignTop);
        connect(close, &QToolButton::clicked, this, [this, key] { remove(key); });
    }
    m_rows->addWidget(widget);
    // Shown now, not when the event loop comes round: a hidden row would
    // count for nothing in the height worked out below.
    widget->show();
    m_shown.append({key, widget});
    follow();
}

void NoticeBar::remove(const QString& key)
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].key != key)
            continue;
        // Deleted later: the "×" that asked for it is still inside its click.
        m_shown[i].widget->hide();
        m_shown[i].widget->deleteLater();
        m_rows->removeWidget(m_shown[i].widget);
        m_shown.removeAt(i);
        follow();
        return;
    }
}

QStringList NoticeBar::texts() const
{
    QStringList shown;
    for (const Row& row : m_shown)
        shown << row.widget->findChild<QLabel*>()->text();
    return shown;
}

void NoticeBar::setArea(const QRect& area)
{
    m_area = area;
    follow();
}

void NoticeBar::follow()
{
    if (m_shown.isEmpty()) {
        hide();
        return;
    }
    if (m_area.isValid()) {
        // Word-wrapped labels: the height is the one for this width.
        m_rows->invalidate();
        const int height = std::min(m_rows->totalHeightForWidth(m_area.width()), m_area.height());
        setGeometry(m_area.left(), m_area.bottom() + 1 - height, m_area.width(), height);
    }
    // Over whatever the part holds.
    raise();
    show();
}

void NoticeBar::paintEvent(QPaintEvent* event)
{
    // A pale yellow, as a caution that does not stop the work; painted
    // here, as the toolbar holding the bar paints its own background.
    QPainter(this).fillRect(rect(), QColor(0xff, 0xf4, 0xc8));
    QFrame::paintEvent(event);
}
