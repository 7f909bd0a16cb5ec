/*
 * Shows the open and save panels and turns what the user chose into file items. The one-file calls
 * fill an options struct and hand it to the master calls, which set up a QFileDialog from it, run
 * it and convert the paths. Run is the one place where a panel is shown, and a shared hook can
 * answer there in the user's place. A cancelled panel comes back as an empty list or a null item,
 * not as an error.
 */
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <filesystem>
#include <system_error>
#include <utility>

#include "fw/Text.h"
#include "system/FolderItemExtension.h"

namespace FolderItemExtension {

namespace {

constexpr size_t kMaxNameBytes = 255;

// The local static is built on first use and handed out by reference, so SetPanelHookForTesting
// and Run share one hook.
std::function<PanelAnswer(QFileDialog&)>& PanelHook() {
    static std::function<PanelAnswer(QFileDialog&)> hook;
    return hook;
}

// Each file type's extensions, split at ";", trimmed, without one leading ".".
std::vector<std::string> ExtensionList(const std::vector<FileType>& types) {
    std::vector<std::string> list;
    for (const FileType& type : types) {
        size_t start = 0;
        for (;;) {
            // For the last piece end is npos, so the length passed to substr is huge and gets
            // clamped to the rest of the text. "txt; .log" gives "txt" and "log"; an empty text
            // gives one empty piece.
            const size_t end = type.Extensions.find(';', start);
            std::string piece(
                fw::Trim(std::string_view(type.Extensions).substr(start, end - start), " \t\r\n"));
            if (!piece.empty() && piece.front() == '.') piece.erase(0, 1);
            list.push_back(std::move(piece));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return list;
}

// The extensions as one name filter ("*.txt *.log"); empty pieces restrict nothing.
QStringList NameFilters(const std::vector<std::string>& extensions) {
    QStringList patterns;
    for (const std::string& extension : extensions) {
        if (!extension.empty()) patterns << "*." + QString::fromStdString(extension);
    }
    if (patterns.isEmpty()) return {};
    // One joined entry makes all patterns apply at once; separate entries would be alternatives
    // for the user to switch between.
    return {patterns.join(' ')};
}

// The longest start within the byte limit that does not split a UTF-8 character.
std::string CutAtCharacter(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte to be dropped; while it is a UTF-8 continuation byte, the cut
    // would fall inside a character. With 254 ASCII bytes and a two-byte "é", the cut at 255 moves
    // back to 254.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Kept to the 255 bytes of a file name with its extension (the text after the last ".").
std::string ProposedName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return CleanFileName(CutAtCharacter(name, kMaxNameBytes));
    const std::string extension = name.substr(dot);
    // The cut comes out of the part before the extension: 300 letters plus ".txt" leave room for
    // 251 letters, 255 bytes in all.
    const size_t room = extension.size() < kMaxNameBytes ? kMaxNameBytes - extension.size() : 0;
    return CleanFileName(CutAtCharacter(name.substr(0, dot), room) + extension);
}

bool ExistingFolder(const fw::FolderItemRef& folder) {
    return folder && folder->IsFolder();
}

// The panel has no message line of its own: it goes under the panel's controls.
void SetMessage(QFileDialog& panel, const std::string& message) {
    auto* label = new QLabel(QString::fromStdString(message), &panel);
    label->setObjectName("panelMessage");
    label->setWordWrap(true);
    label->setHidden(message.empty());
    // The grid belongs to the toolkit's own panel, so SetShared has to run first. Row rowCount()
    // is the first one below the existing controls.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout()))
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

void SetShared(QFileDialog& panel, const FolderDialogOptionsTVX& options) {
    // The toolkit's own panel, so that the message and the confirm text reach the user.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setWindowModality(Qt::ApplicationModal);
    if (options.ShowInvisibleFiles) panel.setFilter(panel.filter() | QDir::Hidden);
    const QStringList filters = NameFilters(ExtensionList(options.FilterExtensions));
    if (!filters.isEmpty()) panel.setNameFilters(filters);
}

void SetUpOpenPanel(QFileDialog& panel, const FolderDialogOptionsTVX& options) {
    SetShared(panel, options);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    // Folders are offered only when files are not allowed; with both allowed, the panel picks
    // files.
    if (options.AllowFolderSelection && !options.AllowFileSelection) {
        panel.setFileMode(QFileDialog::Directory);
    } else {
        panel.setFileMode(options.AllowMultipleSelection ? QFileDialog::ExistingFiles
                                                         : QFileDialog::ExistingFile);
    }
    // The same option makes GetOpenMasterDialogTVX follow chosen links, so the panel and the
    // result agree on whether links are resolved.
    panel.setOption(QFileDialog::DontResolveSymlinks, !options.ResolveAliases);
    panel.setWindowTitle(QString::fromStdString(options.Title));
    SetMessage(panel, options.Prompt);
    panel.setLabelText(QFileDialog::Accept, "Choose");
    if (ExistingFolder(options.StartDirectory))
        panel.setDirectory(QString::fromStdString(options.StartDirectory->NativePath()));
}

void SetUpSavePanel(QFileDialog& panel, const FolderDialogOptionsTVX& options) {
    SetShared(panel, options);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    if (!options.Title.empty()) panel.setWindowTitle(QString::fromStdString(options.Title));
    if (!options.Prompt.empty()) SetMessage(panel, options.Prompt);
    panel.setLabelText(QFileDialog::Accept, "Save");
    if (ExistingFolder(options.StartDirectory))
        panel.setDirectory(QString::fromStdString(options.StartDirectory->NativePath()));
    const std::string name = ProposedName(options.SaveFileName);
    // Slashes are already underscores here, so "a/b" is entered as the name "a_b" and not taken as
    // a path.
    if (!name.empty()) panel.selectFile(QString::fromStdString(name));
}

PanelAnswer Run(QFileDialog& panel) {
    // The hook gets the panel fully set up, so it can inspect the settings as well as answer.
    if (PanelHook()) return PanelHook()(panel);
    if (panel.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : panel.selectedFiles()) paths.push_back(path.toStdString());
    return paths;
}

// A chosen link stands for the item that it points to.
fw::FolderItemRef ResolvedItem(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        // This fails when the link's target does not exist; the link itself is then returned
        // below.
        const std::filesystem::path target = std::filesystem::canonical(path, ec);
        if (!ec) return fw::FolderItem::Make(target);
    }
    return fw::FolderItem::Make(path);
}

FolderDialogOptionsTVX OneFileOptions(const std::string& title, const std::string& prompt,
                                      const fw::FolderItemRef& startFolder,
                                      const std::vector<FileType>& fileTypes) {
    FolderDialogOptionsTVX options;
    options.AllowFileSelection = true;
    options.AllowFolderSelection = false;
    options.AllowMultipleSelection = false;
    options.AllowOpeningPackages = false;
    options.ShowInvisibleFiles = false;
    options.FilterExtensions = fileTypes;
    options.Prompt = prompt;
    options.StartDirectory = startFolder;
    options.Title = title;
    return options;
}

}  // namespace

std::vector<fw::FolderItemRef> GetOpenMasterDialogTVX(const FolderDialogOptionsTVX& options) {
    QFileDialog panel;
    SetUpOpenPanel(panel, options);
    const PanelAnswer answer = Run(panel);
    std::vector<fw::FolderItemRef> items;
    if (!answer) return items;
    for (const std::string& path : *answer) {
        items.push_back(options.ResolveAliases ? ResolvedItem(path) : fw::FolderItem::Make(path));
    }
    return items;
}

fw::FolderItemRef GetSaveMasterDialogTVX(const FolderDialogOptionsTVX& options) {
    QFileDialog panel;
    SetUpSavePanel(panel, options);
    const PanelAnswer answer = Run(panel);
    // The path is taken as chosen, even if it is a link; ApplyTempFile follows the link itself
    // when it replaces the destination.
    if (!answer || answer->empty()) return nullptr;
    return fw::FolderItem::Make(answer->front());
}

fw::FolderItemRef GetOpenFileTVX(const std::string& title, const std::string& prompt,
                                 const fw::FolderItemRef& startFolder,
                                 const std::vector<FileType>& fileTypes) {
    const std::vector<fw::FolderItemRef> items =
        GetOpenMasterDialogTVX(OneFileOptions(title, prompt, startFolder, fileTypes));
    return items.empty() ? nullptr : items.front();
}

fw::FolderItemRef GetSaveFileTVX(const std::string& title, const std::string& prompt,
                                 const std::string& proposedName,
                                 const fw::FolderItemRef& startFolder,
                                 const std::vector<FileType>& fileTypes) {
    FolderDialogOptionsTVX options = OneFileOptions(title, prompt, startFolder, fileTypes);
    options.SaveFileName = proposedName;
    return GetSaveMasterDialogTVX(options);
}

std::string CleanFileName(const std::string& name) {
    std::string clean = name;
    for (char& c : clean) {
        // These ASCII bytes do not occur inside multi-byte UTF-8 characters, so swapping single
        // bytes leaves other characters whole and the length as it was.
        if (c == ':' || c == '/' || c == '\\') c = '_';
    }
    return clean;
}

// An empty function brings the real panel back, because Run tests the hook before calling it.
void SetPanelHookForTesting(std::function<PanelAnswer(QFileDialog& panel)> hook) {
    PanelHook() = std::move(hook);
}

}  // namespace FolderItemExtension
