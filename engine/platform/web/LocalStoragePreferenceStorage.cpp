/*
 * Reads, writes and sets aside one localStorage entry by sending an operation code to a single
 * JavaScript function, which answers with a status and an optional malloc'd string. Call copies
 * that answer into a Reply and frees the string, and the public operations turn the status into
 * their own result types. Exceptions are caught on the JavaScript side and come back as status 2
 * with the browser's message.
 */
#include "engine/platform/web/LocalStoragePreferenceStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

// Each call returns a malloc'd UTF-8 string (or null) and a status through
// `status`: 0 nothing there, 1 the value, 2 an error message. Every access is
// inside try: merely touching window.localStorage throws when storage is off.
// clang-format off
EM_JS(char*, ew_local_storage_call, (int op, const char* key, const char* value, int* status), {
    function give(text, code) {
        // status is a byte address; HEAP32 is indexed in 4-byte ints, hence the shift by 2.
        HEAP32[status >> 2] = code;
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1;
        var p = _malloc(size);
        stringToUTF8(text, p, size);
        return p;
    }
    try {
        var storage = window.localStorage;
        var k = UTF8ToString(key);
        if (op == 0) {
            var v = storage.getItem(k);
            return v === null ? give(null, 0) : give(v, 1);
        }
        if (op == 1) {
            storage.setItem(k, UTF8ToString(value));
            return give(null, 0);
        }
        var old = storage.getItem(k);
        if (old === null) return give(null, 0);
        for (var n = 1; n < 1000; ++n) {
            var target = k + (n == 1 ? ".corrupt" : ".corrupt-" + n);
            if (storage.getItem(target) !== null) continue;
            // The copy is stored before the original is removed: if setItem throws, say on a full
            // quota, the document is still under its own key.
            storage.setItem(target, old);
            storage.removeItem(k);
            return give(target, 1);
        }
        return give("too many earlier copies", 2);
    } catch (e) {
        return give(String(e && e.message ? e.message : e), 2);
    }
});
// clang-format on

namespace ew {

namespace {

// The JavaScript compares op with these same numbers, so both sides must change together.
enum Op { kGet = 0, kSet = 1, kMoveAside = 2 };

struct Reply {
    int status = 0;
    std::string text;
};

Reply Call(Op op, const std::string& key, const std::string& value = {}) {
    Reply reply;
    char* text = ew_local_storage_call(op, key.c_str(), value.c_str(), &reply.status);
    if (text) {
        reply.text = text;
        std::free(text);
    }
    return reply;
}

}  // namespace

LocalStoragePreferenceStorage::LocalStoragePreferenceStorage(std::string key) : key_(std::move(key)) {}

std::string LocalStoragePreferenceStorage::Name() const {
    return "localStorage['" + key_ + "']";
}

PreferenceStorage::ReadResult LocalStoragePreferenceStorage::Read() {
    Reply reply = Call(kGet, key_);
    if (reply.status == 0) return {};
    // An entry that holds an empty string is still Found, unlike a missing one.
    if (reply.status == 1) return {ReadStatus::Found, std::move(reply.text), {}};
    return {ReadStatus::Failed, {}, "could not read " + Name() + ": " + reply.text};
}

PreferenceStorage::Outcome LocalStoragePreferenceStorage::Write(const std::string& document) {
    Reply reply = Call(kSet, key_, document);
    if (reply.status == 2) return {false, "could not save preferences to " + Name() + ": " + reply.text};
    return {true, {}};
}

PreferenceStorage::Outcome LocalStoragePreferenceStorage::MoveAside() {
    Reply reply = Call(kMoveAside, key_);
    if (reply.status == 2) return {false, "could not move " + Name() + " aside: " + reply.text};
    // Status 0 means there was nothing to move, which counts as success with an empty name.
    return {true, reply.status == 1 ? "localStorage['" + reply.text + "']" : std::string()};
}

}  // namespace ew
