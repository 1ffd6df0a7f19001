#include "core/App.h"
#include "platform/EndSignals.h"
#include "sheet/JapaneseFont.h"
#include "ui/AboutPanel.h"
#include "ui/AppIdentity.h"
#include "ui/AppPrintSetup.h"
#include "ui/MenuBar1.h"
#include "ui/PrefDlg.h"
#include "ui/Window1.h"

#include <QApplication>
#include <QTimer>

#include <csignal>

#include <unistd.h>

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) would otherwise end the program in the
    // middle of a write, with every unwritten edit of the session; ignored,
    // the write fails with EFBIG and is told like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    AppIdentity::Application qapp(argc, argv);
    // Logout, shutdown and Ctrl+C are heard from the first moment, also while
    // a start-up notice waits for its answer. Until the window can end
    // through its quit nothing unsaved exists yet: the program ends on the
    // spot and leaves every file as it found it, a damaged one too.
    EndSignals endSignals;
    const QMetaObject::Connection beforeTheWindow
        = QObject::connect(&endSignals, &EndSignals::received, [] { ::_exit(0); });
    endSignals.start();
    JapaneseFont::installSubstitutes();

    // The application's opening sequence comes first: a new dataset takes its
    // colours from the preferences it loads.
    App app;
    AppPrintSetup::install(app);
    PrefDlg::install(app);
    AboutPanel::install(app);
    app.InitApp();

    Window1 window;
    MenuBar1::ApplicationAddMenuHandlers(app, *window.menuBar1());
    window.InitApp();
    window.show();
    // From here on, the session's end goes through the quit's settings step.
    QObject::disconnect(beforeTheWindow);
    QObject::connect(&endSignals, &EndSignals::received, &window, &Window1::EndSession);
    // From inside the event loop, so that an end signal while the question
    // waits ends the program as at any other time.
    QTimer::singleShot(0, &window, &Window1::OfferRecovery);
    return qapp.exec();
}
