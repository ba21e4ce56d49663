/*
 * Hands out a text piece by piece, with one position shared by ReadLine and ReadToEnd, so the two
 * can be mixed.
 */
#include "platform/data/TextLineReader.h"

namespace engine {

TextLineReader::TextLineReader(std::string text) : text_(std::move(text)) {}

std::optional<std::string> TextLineReader::ReadLine() {
    if (atEnd()) return std::nullopt;
    std::size_t end = text_.find_first_of("\r\n", position_);
    if (end == std::string::npos) {
        std::string line = text_.substr(position_);
        position_ = text_.size();
        return line;
    }
    std::string line = text_.substr(position_, end - position_);
    position_ = end + 1;
    // Skips the second half of "\r\n": in "a\r\nb" the position goes from 2 to 3, which avoids an
    // empty line.
    if (text_[end] == '\r' && position_ < text_.size() && text_[position_] == '\n') ++position_;
    return line;
}

std::string TextLineReader::ReadToEnd() {
    if (atEnd()) return {};
    std::string rest = text_.substr(position_);
    position_ = text_.size();
    return rest;
}

}
