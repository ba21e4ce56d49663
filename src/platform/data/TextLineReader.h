#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Reads a text line by line. A line ends at "\n", "\r\n" or a lone "\r"; the ending
// is not part of the line. A final line without an ending is still a line, but a
// text that ends with an ending has no empty line after it. After the last line
// ReadLine() gives nothing.
class TextLineReader {
public:
    explicit TextLineReader(std::string text);

    std::optional<std::string> ReadLine();
    // The rest of the text, unchanged; empty at the end.
    std::string ReadToEnd();
    bool atEnd() const { return position_ >= text_.size(); }

private:
    std::string text_;
    std::size_t position_ = 0;
};

}
