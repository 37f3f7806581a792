// The `key=value;` text that names a database and the settings for opening it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

// Pairs are separated by ";"; blanks around keys and values are dropped; keys compare without letter
// case and the last of a repeated key wins; "==" inside a key stands for "="; a value may be enclosed in
// double or single quotes, inside which ";" is plain text and the quote itself is written twice.
class ConnectionString {
public:
    // Raises a provider error for a malformed text. The error text never repeats the input, because a
    // connection string can carry a password.
    static ConnectionString parse(std::u16string_view text);

    bool contains(std::u16string_view key) const;
    // The value of `key`, empty when the key is absent.
    std::u16string value(std::u16string_view key) const;

    // The values of keys that name a password ("Password", "Pwd", "Jet OLEDB:Database Password", ...).
    std::vector<std::u16string> secrets() const;

    // `value` written so that parse() gives it back unchanged (quoted only when it has to be).
    static std::u16string quote(std::u16string_view value);

private:
    const std::pair<std::u16string, std::u16string>* find(std::u16string_view key) const;

    std::vector<std::pair<std::u16string, std::u16string>> pairs_;
};

} // namespace db
