#pragma once
// Where the preference document lives. The store keeps its entries in memory
// and hands a storage the whole document as text; a storage only moves that
// text in and out of one place (a file on desktop, localStorage in the browser).
//
// Use: derive, implement Name/Read/Write/MoveAside, and give an instance to
// ew::PreferenceStore. FilePreferenceStorage is the desktop one.
//
// Bad input: a storage never throws. Read reports "absent" (nothing saved yet,
// not an error), the text, or a failure with a message. Write and MoveAside
// report failure with the reason (naming the place and the OS error); the store
// logs it and keeps its data.

#include <string>

namespace ew {

class PreferenceStorage {
public:
    enum class ReadStatus { Absent, Found, Failed };

    struct ReadResult {
        ReadStatus status = ReadStatus::Absent;
        std::string text;   // the document when Found
        std::string error;  // the reason when Failed
    };

    struct Outcome {
        bool ok = false;
        std::string detail;  // failure: the reason; MoveAside success: where the document went
    };

    virtual ~PreferenceStorage() = default;

    // A short name for messages: the file path, or the localStorage key.
    virtual std::string Name() const = 0;
    // The whole document as last written.
    virtual ReadResult Read() = 0;
    // Replaces the whole document at once: after a crash at any moment, the
    // next Read returns either the previous document or this one, never a mix.
    virtual Outcome Write(const std::string& document) = 0;
    // Keeps a document that could not be used out of the way (for a person to
    // look at later) without overwriting one moved aside earlier, so the next
    // Write starts fresh.
    virtual Outcome MoveAside() = 0;
};

}  // namespace ew
