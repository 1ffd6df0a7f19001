#pragma once

#include <QFrame>
#include <QRect>
#include <QString>
#include <QStringList>

class QVBoxLayout;

// What the program tells of the writes nobody asked for (the settings files
// a little after a change, the copy of unsaved edits), shown in the window
// instead of a message box: a box would take the keyboard from whatever the
// user is typing in, and a space would press its button. Nothing in the bar
// takes the focus or has a default button. Each notice stays until its cause
// is over and the window takes it back; a notice that only informs carries a
// "×" that closes it. It lies over a part of its parent that holds no
// control (setArea), at that part's foot, and shows itself only while it
// holds a notice: nothing the user may be about to click moves or is covered
// when a notice comes or goes.
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    // Shows `text` under `key`, in place of what the key showed before; a new
    // key goes below the others. `closable`: the notice only informs, and
    // "×" closes it.
    void put(const QString& key, const QString& text, bool closable = false);
    void remove(const QString& key);
    // The texts shown, top to bottom.
    QStringList texts() const;

    // The part of the parent the bar lies over: as wide as it, at its foot,
    // and as tall as the texts need for that width, at most the whole part.
    void setArea(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QString key;
        QWidget* widget;
    };
    void follow();
    QVBoxLayout* m_rows;
    QList<Row> m_shown;
    QRect m_area;
};
