#include "ui/Window1.h"

#include "core/AnniversaryFile.h"
#include "ui/AnnDlg.h"

void Window1::ShowAnnDlg()
{
    ReloadAnvsy();
    {
        AnnDlg dlg(this);
        dlg.SetRows(pAnvsy);
        m_annDlg = &dlg;
        // Its rows are live: each change reaches the file without waiting for "閉じる".
        connect(&dlg, &AnnDlg::rowsChanged, this, &Window1::SettingsChanged);
        // Another run may save the list while the editor stays open here.
        connect(&dlg, &AnnDlg::aboutToTakeInput, this, &Window1::ReloadAnvsy);
        dlg.exec();
        m_annDlg = nullptr;
        TakeAnnDlgRows(dlg);
    }
    RefreshPreview();
}

void Window1::TakeAnnDlgRows(const AnnDlg& dlg)
{
    if (dlg.pReturn)
        pAnvsy = dlg.Entries();
}

void Window1::ReloadAnvsy()
{
    // This runs at every key in the open editor, and nearly every time the
    // file is as this run left it: the editor's rows, thousands perhaps, are
    // gathered only when it is not.
    const QString path = AnniversaryFile::defaultPath();
    if (!SettingsFiles::changedElsewhere(path, m_anvsyAtStart, AnniversaryFile::kMaxFileBytes))
        return;
    if (m_annDlg)
        TakeAnnDlgRows(*m_annDlg);
    if (!AnniversaryFile::reload(path, pAnvsy, m_anvsyAtStart))
        return;
    if (m_annDlg)
        m_annDlg->ReloadRows(pAnvsy);
    RefreshPreview();
}
