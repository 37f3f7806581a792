// The studio's configuration file in memory: an XML document whose root ("Configure") holds section
// elements, each holding key elements with a text or a language fragment. Elements the studio does not
// know are kept and written back as they were read.
#pragma once

#include "platform/xml/Document.h"

#include <string>

namespace XmlCfg {

// The document every procedure here works on (one per studio process).
xml::Document& ConfigDocument();

// Loads the file; a file that is missing, unreadable, not well-formed or without a root element leaves
// the document "<Configure/>". False when a file stands at path but could not be read: its settings are
// lost to the studio until it is mended, so the caller keeps it away from the next save (KeepDamagedFile).
bool LoadFile(const std::u16string& path);
// Moves the file at path aside, beside it under a name not yet taken ("VocaryStd.cfg.damaged",
// "VocaryStd.cfg.damaged-2", ...), so that no later save replaces it. The new path; "" when it could not be
// moved.
std::u16string KeepDamagedFile(const std::u16string& path);
// Writes the whole document over the file (beside it first, then renamed over it). Raises a com::Error
// that names the file when it cannot be written; the old file is then left as it was.
void SaveFile(const std::u16string& path);

// The key element's text; "" when the section or key is missing or anything fails.
std::u16string GetValue(const std::u16string& section, const std::u16string& key);
// The key element; a null element when missing or anything fails.
xml::Element GetNode(const std::u16string& section, const std::u16string& key);
// Sets the key element's text, making the section and key elements when missing (the first match is
// reused when several exist).
void SetValue(const std::u16string& section, const std::u16string& key, const std::u16string& value);
// The key element, made when missing as SetValue does.
xml::Element GetOrCreateNode(const std::u16string& section, const std::u16string& key);
// Removes every child of the section named key; the section stays. Does nothing when the section is
// missing; errors are ignored.
void DeleteEntries(const std::u16string& section, const std::u16string& key);

} // namespace XmlCfg
