#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/file.h"

namespace korvane::platform {

// A folder that recovered data is written into, held open so that everything
// below it is made relative to it, one name at a time: no link below it is
// followed (a link planted in the destination could send the data anywhere),
// and no existing file is opened as a new one. What it creates is private,
// folders 0700 and files 0600: it is someone's lost data.
// A recovered file being written. Until Commit it has a hidden name of its
// own in its folder (".name.partial"), so that a copy that fails or is
// stopped never leaves a file under the real name: dropped uncommitted, the
// partial file is removed.
class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    File& Output() { return file_; }
    // Gives the file its real name, never replacing a file that took the
    // name meanwhile (kErrorAlreadyExists; the partial file is then removed).
    Status Commit();
    // Keeps what was written, visibly unfinished, as "name.partial" (never
    // replacing a file of that name).
    Status KeepAsPartial();

private:
    friend class OutputFolder;
    File folder_;
    File file_;
    std::string name_;
    std::string partialName_;
};

class OutputFolder {
public:
    // Opens the folder the user chose, creating it and its missing parents.
    // The chosen path may pass through links: it is the user's own.
    static Status Open(const std::string& path, OutputFolder& folder);

    // Creates the folders of a relative path ("photo", "a/b") where missing.
    // A link on the way fails with kErrorLinkInPath, a file with
    // kErrorPathNotFound; "." and ".." are refused (kErrorInvalidParameter).
    Status MakeFolders(std::string_view relative) const;
    // Creates a new file at a relative path, its folders as MakeFolders
    // does, under its partial name; an existing name, a link included,
    // fails with kErrorAlreadyExists.
    Status CreateFile(std::string_view relative, NewFile& file) const;

private:
    // The folder at a relative path, opened without following links;
    // missing folders are made when create is set.
    Status OpenFolder(std::string_view relative, bool create, File& folder) const;

    File folder_;
};

}  // namespace korvane::platform
