/*
 * Provides shell services on top of the toolkit. ShellExecute opens a file or URL through
 * QDesktopServices. SHBrowseForFolder runs a directory picker as a modal loop and returns the path
 * in a calloc'ed ITEMIDLIST, which SHGetPathFromIDList reads and CoTaskMemFree frees. Both can be
 * answered by hooks instead.
 */
#include "platform/ui/ShellApi.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/InputState.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/ToolkitFileDialog.h"
#include "platform/ui/Wnd.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <cstdlib>
#include <cstring>

namespace {
std::function<bool(const std::string&)>& ShellHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}
std::function<std::string(const std::string&)>& PickerHook() {
    static std::function<std::string(const std::string&)> hook;
    return hook;
}
} // namespace

HINSTANCE ShellExecute(HWND, LPCTSTR operation, LPCTSTR file, LPCTSTR, LPCTSTR directory, int) {
    // Only an empty or "open" verb is accepted. Parameters and the show command are ignored.
    if (!file || !*file)
        return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(SE_ERR_FNF));
    if (operation && *operation && std::strcmp(operation, "open") != 0)
        return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(SE_ERR_NOASSOC));
    std::string target = file;
    bool ok = false;
    if (ShellHook()) {
        ok = ShellHook()(target);
    } else {
        QString text = QString::fromUtf8(file);
        // A relative name is taken as a local file under directory, or under the current directory
        // when none is given.
        QUrl url = QUrl::fromUserInput(text, directory ? QString::fromUtf8(directory) : QDir::currentPath(),
                                       QUrl::AssumeLocalFile);
        ok = url.isValid() && QDesktopServices::openUrl(url);
    }
    // The system's answer is an instance handle above 32 on success.
    return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(ok ? 42 : SE_ERR_NOASSOC));
}

void SetShellExecuteHook(std::function<bool(const std::string&)> hook) {
    ShellHook() = std::move(hook);
}

void SetFolderPickerHook(std::function<std::string(const std::string&)> hook) {
    PickerHook() = std::move(hook);
}

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO info) {
    if (!info)
        return nullptr;
    // A hidden window stands for the picker while the callback sets its starting folder.
    class Picker : public CWnd {
    public:
        std::string start;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == BFFM_SETSELECTIONA && wParam && lParam) {
                start = reinterpret_cast<const char*>(lParam);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } picker;
    // A real hidden window gives the callback a handle to send BFFM_SETSELECTIONA to before the
    // dialog exists; the folder it names becomes the picker's starting folder.
    picker.CreateEx(0, "", "", WS_POPUP, CRect(0, 0, 1, 1), CWnd::FromHandle(info->hwndOwner), 0);
    if (info->lpfn)
        info->lpfn(picker.m_hWnd, BFFM_INITIALIZED, 0, info->lParam);
    std::string chosen;
    // Taken only after the callback has run, and held until the picker is done.
    const CInputState::ModalLoop pointerTaken;
    if (PickerHook()) {
        chosen = PickerHook()(picker.start);
    } else {
        CWnd* owner = CDialog::ModalOwnerFor(CWnd::FromHandle(info->hwndOwner));
        // Owned here, and gone with its parent should that go first: never deleted twice.
        const QPointer<CToolkitFileDialog> dialog = new CToolkitFileDialog(
            owner ? owner->Widget() : nullptr, QString::fromUtf8(info->lpszTitle ? info->lpszTitle : ""),
            QString::fromStdString(picker.start), QString());
        const auto release = qScopeGuard([dialog] { delete dialog.data(); });
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // An empty selection, a cancel or a dialog destroyed during its loop leaves chosen empty,
        // so null is returned.
        if (CModalLoops::RunToolkitDialog(dialog) && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().constFirst().toStdString();
    }
    // The handle the callback received is no longer valid from here on.
    picker.DestroyWindow();
    // A path that cannot fit, with its terminator, in ITEMIDLIST::path gives null rather than a
    // truncated path.
    if (chosen.empty() || chosen.size() >= sizeof(ITEMIDLIST::path))
        return nullptr;
    // The block is zeroed by calloc and is released by CoTaskMemFree.
    auto* list = static_cast<LPITEMIDLIST>(std::calloc(1, sizeof(ITEMIDLIST)));
    std::memcpy(list->path, chosen.c_str(), chosen.size() + 1);
    if (info->pszDisplayName) {
        const std::string name = QFileInfo(QString::fromStdString(chosen)).fileName().toStdString();
        // Writes at most 259 bytes plus a terminator, so the caller's buffer must hold 260.
        const size_t n = std::min<size_t>(name.size(), 259);
        std::memcpy(info->pszDisplayName, name.data(), n);
        info->pszDisplayName[n] = '\0';
    }
    return list;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPTSTR path) {
    if (!list || !path)
        return FALSE;
    std::memcpy(path, list->path, std::strlen(list->path) + 1);
    return TRUE;
}

HRESULT SHGetMalloc(LPMALLOC* malloc) {
    if (!malloc)
        return E_INVALIDARG;
    // Every call returns this same static object, calling AddRef on it each time.
    static IMalloc shell;
    shell.AddRef();
    *malloc = &shell;
    return S_OK;
}

void CoTaskMemFree(void* block) {
    std::free(block);
}
