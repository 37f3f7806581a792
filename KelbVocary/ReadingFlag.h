// Raises an object's "reading" flag for the length of a read and lowers it however the read ends.
#pragma once

namespace KelbVocary {

class ReadingFlag {
public:
    explicit ReadingFlag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~ReadingFlag() { flag_ = before_; }
    ReadingFlag(const ReadingFlag&) = delete;
    ReadingFlag& operator=(const ReadingFlag&) = delete;

private:
    bool& flag_;
    bool before_;
};

} // namespace KelbVocary
