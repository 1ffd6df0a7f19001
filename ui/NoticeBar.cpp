#include "ui/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

NoticeBar::NoticeBar(QWidget* parent)
    : QFrame(parent)
    , m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("NoticeBar"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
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

void NoticeBar::setRowWidth(int width)
{
    m_width = width;
    follow();
}

void NoticeBar::follow()
{
    if (m_width > 0) {
        setFixedWidth(m_width);
        // Word-wrapped labels: the height is the one for this width, as the
        // bar's holder asks only for a size hint.
        m_rows->invalidate();
        setFixedHeight(m_rows->totalHeightForWidth(m_width));
    }
    const bool shown = !m_shown.isEmpty();
    if (shown == m_holds)
        return;
    m_holds = shown;
    emit shownChanged(shown);
}

void NoticeBar::paintEvent(QPaintEvent* event)
{
    // A pale yellow, as a caution that does not stop the work; painted
    // here, as the toolbar holding the bar paints its own background.
    QPainter(this).fillRect(rect(), QColor(0xff, 0xf4, 0xc8));
    QFrame::paintEvent(event);
}
