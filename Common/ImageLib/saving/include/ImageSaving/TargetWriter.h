// The file an encoder writes in place of its target: the atomic writer's hidden temporary file
// beside the target, which the encoder reaches by the name of its descriptor and which replaces
// the target only at Commit (one sync of the file, one rename, one sync of the folder). Besides
// the saver, the writers that replace a user's file with a new version of it (a lossless
// transform, a metadata update) go through it, so that the file's name always names a complete
// file.
#pragma once

#include <memory>
#include <string>
#include <sys/stat.h>

#include "Win/AtomicFile.h"

class Image;

namespace saving {

class TargetWriter {
public:
    // An empty file for `target` (an existing target's permission bits, else a new file's); false
    // when it cannot be made.
    bool Open(const std::wstring& target);
    // The same holding a copy of the existing target, for an encoder that rewrites the file it is
    // given (its metadata).
    bool OpenCopy(const std::wstring& target);
    // The same holding what `source` (a descriptor) holds.
    bool OpenCopyOf(const std::wstring& target, int source);
    bool IsOpen() const { return file_.Descriptor() >= 0; }
    // The name the encoder writes: "/proc/self/fd/N" of the temporary file; empty when none is open.
    const std::wstring& EncoderPath() const { return encoderPath_; }
    // The hidden temporary file's own name.
    std::wstring TemporaryPath() const;
    // Replaces the target, keeping an existing target's access and modification times with
    // `keepTime`. False (the target unchanged, the temporary file removed) on failure. A
    // ReplaceBatch living on this thread (Win/AtomicFile.h) may hold the replacement until its
    // Flush.
    bool Commit(bool keepTime);
    // The same with the modification time `modified` set on the file before it takes its name
    // (null keeps what `keepTime` says), and with `replace` off only where no file is yet:
    // `exists` then tells a target that appeared meanwhile (EEXIST) from other failures.
    bool Commit(bool keepTime, const timespec* modified, bool replace, bool* exists = nullptr);
    // Removes the temporary file; the target stays as it was.
    void Discard();
    // What the temporary file holds now as an image document, its decoder chosen by the target's
    // name (the temporary file's own name ends in random letters); null when none is open.
    std::unique_ptr<Image> OpenDocument() const;

private:
    AtomicFile file_;
    std::wstring target_, encoderPath_;
};

}  // namespace saving
