#pragma once

#include <QString>

#include <functional>

namespace lb {

// Removing files and folders without ever leaving the folder being cleaned. A symbolic link is removed as a
// link: it is never followed, and its target is neither entered, nor changed, nor removed. Folders are
// opened without following links and walked by their open handles, so a folder swapped for a link while
// the walk runs is not entered either.

struct RemoveResult {
    int removed = 0;       // files and links removed (folders are not counted)
    bool complete = true;  // false when something could not be removed
    QString error;         // what stopped the walk
};

// Called for each file or link to remove, with its path; true when it is gone. A test seam: the default
// removes the entry itself (unlinkat).
using FileRemover = std::function<bool(const QString& path)>;

// Removes every file and link below a real folder, folder by folder; the folder and its subfolders stay.
// The first entry that cannot be removed ends the walk. When `folder` is itself a symbolic link, only the
// link is removed. A missing folder is fine.
RemoveResult emptyFolderTree(const QString& folder, const FileRemover& remove = {});

// Removes `path` whatever it is: a file or link is unlinked, a real folder is removed with everything
// below it. A missing path is fine.
RemoveResult removeTree(const QString& path);

} // namespace lb
