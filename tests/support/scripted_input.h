#ifndef WAR_TESTS_SCRIPTED_INPUT_H
#define WAR_TESTS_SCRIPTED_INPUT_H

// ScriptedInput: standard input as a console gives it, what was typed ahead
// first and what is typed later on the next read, or a read that fails; it
// always knows what nobody read.

#include <cstddef>
#include <iostream>
#include <streambuf>
#include <string>

class ScriptedInput final : public std::streambuf {
public:
    /// Whether the read after `typed` fails, as a failed read of the console
    /// does, marking std::cin bad, before a reader that tried again got `later`.
    enum class Next { types, fails };

    ScriptedInput(const std::string& typed, const std::string& later, Next next)
        : text_(typed + later), fails_(next == Next::fails) {
        setg(text_.data(), text_.data(), text_.data() + typed.size());
    }

    /// What nobody read.
    std::string unread() const { return text_.substr(static_cast<std::size_t>(gptr() - text_.data())); }

protected:
    int_type underflow() override {
        if (fails_) {
            fails_ = false;
            std::cin.setstate(std::ios_base::badbit);
            return traits_type::eof();
        }
        char* const end = text_.data() + text_.size();
        if (gptr() == end) {
            return traits_type::eof();
        }
        setg(gptr(), gptr(), end);
        return traits_type::to_int_type(*gptr());
    }

    // What was typed ahead is dropped, as the console's own buffer drops it.
    int sync() override {
        setg(egptr(), egptr(), egptr());
        return 0;
    }

private:
    std::string text_;  ///< typed ahead, then later
    bool fails_;        ///< true until the failed read has happened
};

#endif
