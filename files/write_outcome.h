// What a write of a whole file can come to, and how it may be asked for.
//
// Conventions: a typed status and the errno of the failing call; no messages (each program
// words its own). Every status but Written and FolderSyncFailed leaves the name as it was and
// no temporary behind.
#pragma once

namespace files {

enum class ExistingName {
  Replace, // rename over an existing regular file (veltab's rule)
  Refuse,  // link to the name, fails if it exists (veltab-legacy's rule)
};

enum class [[nodiscard]] WriteStatus{
    Written,
    NameExists,       // Refuse met the name (a dangling symbolic link counts)
    NotRegularFile,   // the name is a folder (Error EISDIR), a device, a FIFO or a socket
    ReadOnlyFile,     // Replace met a file without write permission
    CreateFailed,     // folder, name or temporary: nothing was written
    WriteFailed,      // a write or setting the length failed
    SyncFailed,       // the data could not be made durable
    LinkFailed,       // the temporary could not be linked to a name
    ReplaceFailed,    // the rename over the name failed
    FolderSyncFailed, // the file is in place under its name, but the name may not survive a power
                      // cut
};

struct [[nodiscard]] WriteOutcome {
  WriteStatus Status = WriteStatus::Written;
  int Error = 0; // errno of the failing call, 0 when none
};

enum class TemporaryKind {
  UnnamedWhereAvailable,
  Named, // the way of file systems without unnamed files; tests take it on any
};

struct WriteOptions {
  TemporaryKind Temporary = TemporaryKind::UnnamedWhereAvailable;
  bool Durable = true;          // data and folder synced; off only to measure
  bool SyncFolder = true;       // off: a caller that writes several files into one folder
                                // syncs it once after the last (files::SyncFolder)
  bool ReplaceReadOnly = false; // Replace takes a read-only file too (an explicit --force)
};

} // namespace files
