// ByteBuffer: a growable byte buffer with cheap removal from the front, used for serial
// queues and clone frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class ByteBuffer {
 public:
  // An empty buffer: length 0, capacity 1.
  ByteBuffer();
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer();

  // Sets the length to n. Growing beyond the capacity moves the bytes into a new block of
  // n + (old length) / 4 bytes, at least 1, so that a run of appends reallocates rarely.
  // Bytes added by growing are the fill byte (0); shrinking keeps the capacity. A size that
  // cannot be allocated is fatal ("ByteBuffer - Cannot Insert !").
  void Resize(size_t n);

  size_t Length() const { return length_; }

  // Bytes the buffer can hold from its first byte before it has to reallocate.
  size_t Capacity() const { return block_size_ - offset_; }

  // The first byte; valid until the next change of length or capacity.
  uint8_t* Data() { return block_.get() + offset_; }
  const uint8_t* Data() const { return block_.get() + offset_; }

  // The byte at i. An index at or beyond the length is a program fault: the fatal message
  // "Out of ByteBuffer element !".
  uint8_t& At(size_t i);
  uint8_t At(size_t i) const;

  void Assign(const ByteBuffer& other) { AssignBytes(other.Data(), other.Length()); }
  void Append(const ByteBuffer& other) { AppendBytes(other.Data(), other.Length()); }
  void AppendByte(uint8_t byte) { AppendBytes(&byte, 1); }

  // Copies n bytes from data, which may lie inside this buffer. data may be null when n is 0.
  void AssignBytes(const void* data, size_t n);
  void AppendBytes(const void* data, size_t n);

  // Appends n copies of a byte.
  void AppendFill(uint8_t byte, size_t n);

  // Length 0; the block is kept for reuse.
  void Clear();

  // Moves the bytes into a block of exactly their length (at least 1).
  void ShrinkToFit();

  // Removes and returns the first byte, or -1 when the buffer is empty. Once more than 4096
  // bytes have been taken from the front of the block the rest moves into a block of
  // exactly its length, so a long-lived queue does not hold on to what it has sent.
  int TakeFirst();

  // The bytes spelled by the hexadecimal digits (either case) of the text, taken in pairs;
  // every other character is skipped. An odd last digit makes a byte with that digit in its
  // high half: "1A2" gives 0x1A 0x20.
  static ByteBuffer FromHex(std::string_view text);

 private:
  // Moves the bytes into a new block of the given size; the rest of it is the fill byte.
  void Reallocate(size_t block_size);

  std::unique_ptr<uint8_t[]> block_;
  size_t block_size_ = 0;
  size_t offset_ = 0;  // of the first byte within the block
  size_t length_ = 0;
  uint8_t fill_ = 0;
};
