// SPDX-License-Identifier: GPL-3.0-or-later
// gzip, bzip2 and bare zlib streams in and out: the one place that knows zlib and libbz2.
#include "gamedata/packed_file.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace mapedit {

namespace {

// Unpacks and packs gzip, bzip2 and zlib bytes. unpack() pulls pieces from a source into one input
// buffer and feeds them to a Decoder, which hides the two libraries behind start() and step().
// When a stream ends with input left over, the decoder is started again and its output is appended
// to the same vector. Packing is a single library call over bytes already in memory.
constexpr std::size_t Piece = 64 << 10;

// One stream decoder of either library, restartable for the next stream of a file.
class Decoder {
 public:
  explicit Decoder(Packing packing) : packing_(packing) {}
  ~Decoder() { stop(); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  enum class Step { Going, Ended, Failed };

  bool start() {
    // A restart must free the previous stream's state first, or its memory would be lost.
    stop();
    if (packing_ == Packing::Bzip2) {
      bz_ = bz_stream{};
      started_ = BZ2_bzDecompressInit(&bz_, 0, 0) == BZ_OK;
    } else {
      z_ = z_stream{};
      // 15 is zlib's largest window (32 KB); the added 16 selects the gzip wrapper instead of the
      // zlib one.
      const int window = packing_ == Packing::Gzip ? 15 + 16 : 15;
      started_ = inflateInit2(&z_, window) == Z_OK;
    }
    return started_;
  }

  // Unpacks from `in` (`inSize` bytes) into `out` (`outSize` bytes of room); tells how many of
  // each it took and gave.
  Step step(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
            std::size_t& taken, std::size_t& given) {
    // The libraries count in unsigned int, so larger sizes are cut down; the caller learns through
    // `taken` and `given` how far the step got.
    const unsigned inCount = static_cast<unsigned>(std::min<std::size_t>(inSize, UINT_MAX));
    const unsigned outCount = static_cast<unsigned>(std::min<std::size_t>(outSize, UINT_MAX));
    int result;
    bool ended;
    if (packing_ == Packing::Bzip2) {
      bz_.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in));
      bz_.avail_in = inCount;
      bz_.next_out = reinterpret_cast<char*>(out);
      bz_.avail_out = outCount;
      result = BZ2_bzDecompress(&bz_);
      taken = inCount - bz_.avail_in;
      given = outCount - bz_.avail_out;
      ended = result == BZ_STREAM_END;
      if (result != BZ_OK && !ended) return Step::Failed;
    } else {
      z_.next_in = const_cast<Bytef*>(in);
      z_.avail_in = inCount;
      z_.next_out = out;
      z_.avail_out = outCount;
      result = inflate(&z_, Z_NO_FLUSH);
      taken = inCount - z_.avail_in;
      given = outCount - z_.avail_out;
      ended = result == Z_STREAM_END;
      // No progress (Z_BUF_ERROR) is told apart below.
      if (result != Z_OK && result != Z_BUF_ERROR && !ended) return Step::Failed;
    }
    if (ended) return Step::Ended;
    // A step that moves no bytes would repeat for ever in unpack(), so it counts as a failure.
    return taken == 0 && given == 0 ? Step::Failed : Step::Going;
  }

 private:
  void stop() {
    // Both start() and the destructor come here, also when no stream was set up or its setup
    // failed.
    if (!started_) return;
    if (packing_ == Packing::Bzip2)
      BZ2_bzDecompressEnd(&bz_);
    else
      inflateEnd(&z_);
    started_ = false;
  }

  Packing packing_;
  bool started_ = false;
  z_stream z_{};
  bz_stream bz_{};
};

bool packZlib(const std::vector<std::uint8_t>& bytes, int window, std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // Room for the worst case lets one deflate call with Z_FINISH do the whole job; any result but
  // Z_STREAM_END is a failure.
  out.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return result == Z_STREAM_END;
}

bool packBzip2(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  // bzip2's own bound: 1% more, and 600 bytes.
  unsigned size = static_cast<unsigned>(bytes.size() + bytes.size() / 100 + 600);
  out.resize(size);
  const int result =
      BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                               reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes.data())),
                               static_cast<unsigned>(bytes.size()), 9, 0, 0);
  // On success the call has changed `size` from the room offered to the packed length.
  out.resize(size);
  return result == BZ_OK;
}

}  // namespace

Unpacked unpack(Packing packing, const ByteSource& source, std::size_t limit) {
  Unpacked result;
  using Status = Unpacked::Status;
  Decoder decoder(packing);
  // Plain bytes are refused here, though pack() copies them.
  if (packing == Packing::None || !decoder.start()) return {Status::Damaged, {}};
  std::vector<std::uint8_t> input(Piece);
  std::size_t inAt = 0, inEnd = 0, read = 0;
  bool sourceEnded = false;
  bool inStream = true;  // a stream has begun and not yet ended
  std::vector<std::uint8_t>& out = result.bytes;
  for (;;) {
    if (inAt == inEnd && !sourceEnded) {
      inEnd = source(input.data(), Piece);
      inAt = 0;
      read += inEnd;
      // A source of exactly 65536 bytes is asked once more and gives 0, which sets the flag then.
      sourceEnded = inEnd < Piece;
      // Packed bytes never outnumber what they unpack to by much; more is no snapshot.
      if (read > limit) return {Status::TooLarge, {}};
    }
    // Input has run out: inside a stream that means it was cut short, between streams it is the
    // normal finish. Empty input is damaged, because `inStream` starts out true.
    if (inAt == inEnd) {
      if (inStream) return {Status::Damaged, {}};
      return result;
    }
    if (!inStream) {
      // Another stream follows, as gzip and bzip2 write concatenated files.
      if (!decoder.start()) return {Status::Damaged, {}};
      inStream = true;
    }
    const std::size_t at = out.size();
    // One byte past the limit is let in so that an excess shows: with a limit of 100 and 90 bytes
    // out, the room is 11, and filling it gives 101. As `out` is within the limit here, the room
    // is never 0.
    const std::size_t room = std::min(Piece, limit + 1 - at);
    out.resize(at + room);
    std::size_t taken = 0, given = 0;
    const Decoder::Step step =
        decoder.step(input.data() + inAt, inEnd - inAt, out.data() + at, room, taken, given);
    out.resize(at + given);
    inAt += taken;
    if (out.size() > limit) return {Status::TooLarge, {}};
    if (step == Decoder::Step::Failed) return {Status::Damaged, {}};
    // Unused input stays in the buffer from `inAt` on, and the next pass starts another stream
    // with it.
    if (step == Decoder::Step::Ended) inStream = false;
  }
}

Unpacked unpack(Packing packing, const std::vector<std::uint8_t>& bytes, std::size_t limit) {
  std::size_t at = 0;
  return unpack(
      packing,
      [&](std::uint8_t* buffer, std::size_t count) {
        // Once all is handed out this is 0, which tells unpack() that the source has ended.
        const std::size_t n = std::min(count, bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, buffer);
        at += n;
        return n;
      },
      limit);
}

bool pack(Packing packing, const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  switch (packing) {
    case Packing::Gzip:
      // The window values match those in Decoder::start(), so what is packed here can be unpacked
      // there.
      return packZlib(bytes, 15 + 16, out);
    case Packing::Zlib:
      return packZlib(bytes, 15, out);
    case Packing::Bzip2:
      return packBzip2(bytes, out);
    case Packing::None:
      break;
  }
  out = bytes;
  return true;
}

}  // namespace mapedit
