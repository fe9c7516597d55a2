#pragma once
// UiStamp: the change stamps of the interface. Every RectTransform, Graphic
// and CanvasGroup carries a stamp taken from one count shared by all of them;
// it moves when something that decides what the component draws, or where,
// changes. The UiSystem keeps the stamps it last laid out and built a canvas
// from, so a canvas whose stamps all stand is neither laid out, nor built,
// nor hashed again.
//
//   label.SetText("3/5");              // the text's stamp moves
//   image.color.a = 0.5f;              // a field written directly: the
//                                      // stamp moves when the UiSystem next
//                                      // looks (changeStamp() compares)
//
// Setters stamp at once (and not at all when the value is the same); the
// public fields that layout files and older code write directly are compared
// with the values last stamped (a few bytes per component), so no write can
// go unseen. Hash mixes bytes for that comparison; equal bytes, equal hash.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ew {

class UiStamp {
public:
    // A new stamp, larger than every one before it.
    static std::uint64_t Next() { return ++Count(); }
    // The last stamp given.
    static std::uint64_t Current() { return Count(); }

    // A running hash of the values a component draws from.
    class Hash {
    public:
        // Eight bytes at a time (this runs over every graphic every frame).
        void Bytes(const void* data, std::size_t size) {
            const auto* p = static_cast<const unsigned char*>(data);
            for (; size >= 8; p += 8, size -= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, 8);
                Mix(word);
            }
            if (size > 0) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, size);
                Mix(word ^ static_cast<std::uint64_t>(size) << 56);
            }
        }
        template <class T>
        void Value(const T& v) {
            Bytes(&v, sizeof v);
        }
        void String(const std::string& s) {
            Mix(s.size());
            Bytes(s.data(), s.size());
        }
        std::uint64_t value() const { return value_; }

    private:
        void Mix(std::uint64_t word) {
            value_ = (value_ ^ word) * 0x9E3779B97F4A7C15ull;
            value_ ^= value_ >> 29;
        }
        std::uint64_t value_ = 0xcbf29ce484222325ull;
    };

private:
    static std::uint64_t& Count() {
        static std::uint64_t count = 0;
        return count;
    }
};

}  // namespace ew
