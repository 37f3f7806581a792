// The folder profile: the file in which the studio keeps the arrangement of one folder tree. An XML document
// without declaration whose root element "SetFolder" carries the root's "Name"; below any folder's element one
// element per child in order: "Folder" with its "Name" and its own children, "Item" with its "Key" (the
// item's id). Check marks, tags and folder ids are not kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VocarySrv {

class SetFolder;

class FolderProfile {
public:
    // Folders nested deeper than this are not read: a profile is written from a tree a user arranged, and
    // one nested deeper is damaged or hostile.
    static constexpr int kMaxDepth = 64;
    // Automation's "Path/File access error", for a profile that cannot be written.
    static constexpr int32_t FileAccessError = 75;

    // Writes the tree below root to path, replacing a file of that name whole; false when it cannot be
    // written, the old file then left as it was and *why (when given) naming the file and saying why. A
    // tree whose folders nest deeper than load reads raises 5 before anything is written, so the file keeps
    // the last arrangement that can be read back.
    static bool save(const SetFolder& root, std::u16string_view path, std::u16string* why = nullptr);

    // Reads the profile at path into root: the root takes the name, new folders are added as the profile
    // nests them, and each item that root holds directly moves into the folder that names its key. Nothing
    // is cleared first. False, with the tree unchanged, when the file is missing, does not parse or nests its
    // folders deeper than kMaxDepth; false also when an element lacks its attribute, which ends the reading
    // with what was read so far kept.
    static bool load(SetFolder& root, std::u16string_view path);
};

} // namespace VocarySrv
