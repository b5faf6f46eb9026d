/*
 * Keeps bytes in one heap block, with an offset to the first byte and a length; Capacity is the
 * block size minus that offset. Every growth goes through Resize, which calls Reallocate when the
 * capacity is too small: the kept bytes are copied to the start of a new block and the rest is set
 * to the fill byte. TakeFirst removes from the front by moving the offset, not the bytes, and
 * compacts once the offset passes 4096. Sizes above PTRDIFF_MAX and failed allocations end the
 * process through FatalError.
 */
#include "base/byte_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/hex_digits.h"
#include "platform/fatal.h"

namespace {

// Larger blocks are refused before the allocator is asked.
constexpr size_t kMaxBlock = static_cast<size_t>(PTRDIFF_MAX);

constexpr size_t kCompactAfter = 4096;

[[noreturn]] void CannotInsert() {
  FatalError("ByteBuffer - Cannot Insert !");
}

}  // namespace

ByteBuffer::ByteBuffer() {
  Reallocate(1);
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) : fill_(other.fill_) {
  // The copy gets a block of exactly the other's length, at least 1, not its capacity.
  Reallocate(std::max<size_t>(other.length_, 1));
  AssignBytes(other.Data(), other.length_);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) Assign(other);
  return *this;
}

// The source is left with no block, zero size and length; its next growth allocates a fresh block.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : block_(std::move(other.block_)),
      block_size_(std::exchange(other.block_size_, 0)),
      offset_(std::exchange(other.offset_, 0)),
      length_(std::exchange(other.length_, 0)),
      fill_(other.fill_) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    block_ = std::move(other.block_);
    block_size_ = std::exchange(other.block_size_, 0);
    offset_ = std::exchange(other.offset_, 0);
    length_ = std::exchange(other.length_, 0);
    fill_ = other.fill_;
  }
  return *this;
}

ByteBuffer::~ByteBuffer() = default;

void ByteBuffer::Reallocate(size_t block_size) {
  if (block_size > kMaxBlock) CannotInsert();
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[block_size]);
  if (!block) CannotInsert();
  // Data() still points into the old block here, so the copy has to happen before block_ is
  // replaced.
  const size_t keep = std::min(length_, block_size);
  if (keep > 0) std::memcpy(block.get(), Data(), keep);
  std::memset(block.get() + keep, fill_, block_size - keep);
  block_ = std::move(block);
  block_size_ = block_size;
  offset_ = 0;
}

void ByteBuffer::Resize(size_t n) {
  if (n > Capacity()) {
    // A quarter of the current length is added as slack: length 100 at capacity 100, growing to
    // 101, gives a block of 126.
    const size_t extra = length_ / 4;
    // Checked as a subtraction so that n + extra cannot overflow.
    if (n > kMaxBlock - extra) CannotInsert();
    Reallocate(std::max<size_t>(n + extra, 1));
  } else if (n > length_) {
    // The bytes past the length may be left over from before a shrink.
    std::memset(Data() + length_, fill_, n - length_);
  }
  length_ = n;
}

uint8_t& ByteBuffer::At(size_t i) {
  if (i >= length_) FatalError("Out of ByteBuffer element !");
  return Data()[i];
}

uint8_t ByteBuffer::At(size_t i) const {
  if (i >= length_) FatalError("Out of ByteBuffer element !");
  return Data()[i];
}

void ByteBuffer::AssignBytes(const void* data, size_t n) {
  Clear();  // keeps the block, so bytes taken from this buffer are still there to copy
  AppendBytes(data, n);
}

void ByteBuffer::AppendBytes(const void* data, size_t n) {
  if (n == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const uint8_t* begin = block_.get();
  // Growing may free the block the bytes come from: copy them out first.
  std::vector<uint8_t> own;
  // The test spans the whole block, not just the live bytes, because growing frees all of it.
  if (bytes >= begin && bytes < begin + block_size_) {
    own.assign(bytes, bytes + n);
    bytes = own.data();
  }
  const size_t old = length_;
  // Written as a subtraction so that old + n cannot wrap around.
  if (n > kMaxBlock - old) CannotInsert();
  Resize(old + n);
  std::memcpy(Data() + old, bytes, n);
}

void ByteBuffer::AppendFill(uint8_t byte, size_t n) {
  const size_t old = length_;
  if (n > kMaxBlock - old) CannotInsert();
  Resize(old + n);
  std::memset(Data() + old, byte, n);
}

void ByteBuffer::Clear() {
  length_ = 0;
  offset_ = 0;
}

void ByteBuffer::ShrinkToFit() {
  Reallocate(std::max<size_t>(length_, 1));
}

int ByteBuffer::TakeFirst() {
  if (length_ == 0) return -1;
  const uint8_t first = Data()[0];
  ++offset_;
  --length_;
  // The 4097th byte taken triggers the move, and the offset returns to 0.
  if (offset_ > kCompactAfter) Reallocate(std::max<size_t>(length_, 1));
  return first;
}

ByteBuffer ByteBuffer::FromHex(std::string_view text) {
  ByteBuffer out;
  // -1 means no digit is waiting for its partner.
  int high = -1;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      out.AppendByte(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) out.AppendByte(static_cast<uint8_t>(high << 4));
  return out;
}
