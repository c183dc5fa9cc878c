#pragma once

namespace platform {

// A file descriptor owned by one reader and closed with it; -1 when nothing is open.
class OpenedFile {
  public:
    OpenedFile() = default;
    explicit OpenedFile(int descriptor) : descriptor_(descriptor) {}
    OpenedFile(OpenedFile&& other) noexcept : descriptor_(other.descriptor_) {
        other.descriptor_ = -1;
    }
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    int descriptor() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }

  private:
    int descriptor_ = -1;
};

} // namespace platform
