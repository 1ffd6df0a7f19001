#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QVBoxLayout;

// What the program tells of the writes nobody asked for (the settings files
// a little after a change, the copy of unsaved edits), shown in the window
// instead of a message box: a box would take the keyboard from whatever the
// user is typing in, and a space would press its button. Nothing in the bar
// takes the focus or has a default button. Each notice stays until its cause
// is over and the window takes it back; a notice that only informs carries a
// "×" that closes it. Its holder shows it while it holds any notice
// (shownChanged).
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

    // The width the bar is laid out to: its height follows its texts.
    void setRowWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // The bar holds a notice (true) or none any more (false).
    void shownChanged(bool shown);

private:
    struct Row {
        QString key;
        QWidget* widget;
    };
    void follow();
    QVBoxLayout* m_rows;
    QList<Row> m_shown;
    int m_width = 0;
    bool m_holds = false;
};
