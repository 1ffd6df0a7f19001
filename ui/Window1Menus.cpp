// The main window's menu commands, their enabling, and the toolbar that
// starts six of the same commands with one click.

#include "ui/Window1.h"

#include "core/App.h"
#include "ui/MenuBar1.h"
#include "ui/ToolbarIcons.h"

#include <QAction>
#include <QEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// Keeps a toolbar button from showing a tooltip: an item without a help tag
// would otherwise repeat its caption, which stands right below its icon.
class NoToolTip : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event, so only tooltip events are eaten and everything else
    // still reaches the button. The watched object is ignored, so one filter can serve any number
    // of buttons.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ToolTip; }
};

} // namespace

// ---- Menus ----

MenuBar1* Window1::menuBar1() const { return qobject_cast<MenuBar1*>(menuBar()); }

QAction* Window1::MenuItem(const char* name) const { return menuBar1()->item(QLatin1String(name)); }

// Each name ties a menu item to its *_Action method. The bar runs the enabler whenever it
// refreshes item states, and a quit request from the bar goes to AppQuit.
void Window1::AddMenuHandlers()
{
    MenuBar1* bar = menuBar1();
    bar->AddMenuHandler(QStringLiteral("FilePrint"), [this] { return FilePrint_Action(); });
    bar->AddMenuHandler(QStringLiteral("FileSave"), [this] { return FileSave_Action(); });
    bar->AddMenuHandler(QStringLiteral("FileSaveAs"), [this] { return FileSaveAs_Action(); });
    bar->AddMenuHandler(QStringLiteral("FileOpen"), [this] { return FileOpen_Action(); });
    bar->AddMenuHandler(QStringLiteral("FileExport"), [this] { return FileExport_Action(); });
    bar->AddMenuHandler(QStringLiteral("OpAnn"), [this] { return OpAnn_Action(); });
    bar->AddEnabler([this] { Event_EnableMenuItems(); });
    connect(bar, &MenuBar1::quitRequested, this, &Window1::AppQuit);
}

// Open, Save As and Print are enabled unconditionally, and Save only while the work holds edits.
// Nothing here turns any item off.
void Window1::Event_EnableMenuItems()
{
    FileOpen()->setEnabled(true);
    if (pWork().hasEdits())
        FileSave()->setEnabled(true);
    FileSaveAs()->setEnabled(true);
    FilePrint()->setEnabled(true);
}

// Reruns the bar's enablers, which reach Event_EnableMenuItems through the one registered in
// AddMenuHandlers.
void Window1::UpdateMenuItems() { menuBar1()->EnableMenuItems(); }

bool Window1::FileOpen_Action()
{
    // The preview is redrawn after the load so that it shows the dataset just read.
    LoadFile(false);
    RefreshPreview();
    return false;
}

bool Window1::FileSave_Action()
{
    SaveFile(false);
    return false;
}

bool Window1::FileSaveAs_Action()
{
    SaveFile(true);
    return false;
}

bool Window1::FileExport_Action()
{
    ExportCanvas1();
    return false;
}

bool Window1::FilePrint_Action()
{
    PrintSheet();
    return false;
}

bool Window1::OpAnn_Action()
{
    ShowAnnDlg();
    return false;
}

// ---- Toolbar ----

void Window1::CreateToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar is always there: the window offers no menu to hide it.
    bar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, bar);

    // One filter, owned by the toolbar and so deleted with it, serves every button that has no
    // help tag.
    auto* noTip = new NoToolTip(bar);
    // Adds one captioned action. Its object name is what InitIcon later matches to give it an
    // icon. An empty help tag installs the filter on the button that addAction just made, so that
    // button shows no tooltip at all.
    const auto command = [this, bar, noTip](const char* name, const QString& caption, const QString& helpTag,
                                            void (Window1::*handler)()) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (helpTag.isEmpty())
            bar->widgetForAction(a)->installEventFilter(noTip);
        else
            a->setToolTip(helpTag);
        connect(a, &QAction::triggered, this, handler);
    };
    const auto separator = [bar](const char* name) { bar->addSeparator()->setObjectName(QLatin1String(name)); };

    command("ToolbarItem2", QStringLiteral("データセット保存"), QStringLiteral("現在の設定をファイルに保存します。"),
            &Window1::ToolbarItem2_Action);
    separator("StandardToolbarItem1");
    command("ToolbarItem5", QStringLiteral("画像として書き出し"), QStringLiteral("背景画像のガイドとして利用できます。"),
            &Window1::ToolbarItem5_Action);
    separator("StandardToolbarItem2");
    // With no help tag, this button and the preferences button show no tooltip.
    command("ToolbarItem1", QStringLiteral("記念日"), QString(), &Window1::ToolbarItem1_Action);
    separator("StandardToolbarItem3");
    command("ToolbarItem3", QStringLiteral("ページ設定"), QStringLiteral("印刷設定を行います。"),
            &Window1::ToolbarItem3_Action);
    command("ToolbarItem4", QStringLiteral("プリント"), QStringLiteral("印刷します。"), &Window1::ToolbarItem4_Action);
    // The flexible space: the preferences stand apart at the far end.
    auto* space = new QWidget(bar);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(space)->setObjectName(QStringLiteral("StandardToolbarItem4"));
    command("ToolbarItem6", QStringLiteral("環境設定"), QString(), &Window1::ToolbarItem6_Action);
}

void Window1::InitIcon()
{
    // Works only after CreateToolbar, because actions are found by object name among the window's
    // descendants. An item whose name matches no action gets no icon and is skipped silently.
    for (const ToolbarIcons::Item& item : ToolbarIcons::kItems) {
        if (auto* a = findChild<QAction*>(QLatin1String(item.name)))
            a->setIcon(ToolbarIcons::toolbarIcon(item.icon));
    }
}

// The toolbar buttons run the same actions as the menu items, so both paths behave alike.
void Window1::ToolbarItem2_Action() { FileSave_Action(); }
void Window1::ToolbarItem5_Action() { FileExport_Action(); }
void Window1::ToolbarItem1_Action() { OpAnn_Action(); }

void Window1::ToolbarItem3_Action()
{
    // Without an App instance the button does nothing.
    if (App* app = App::instance())
        app->PrintSetup();
}

void Window1::ToolbarItem4_Action() { FilePrint_Action(); }

void Window1::ToolbarItem6_Action()
{
    if (App* app = App::instance())
        app->ShowPrefDlg();
}
