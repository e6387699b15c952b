// SPDX-License-Identifier: GPL-3.0-or-later
// Every snapshot format but the editor's own 48K SNA path, through libspectrum: the one place
// that knows the library.
#include "gamedata/snapshot_formats.h"

#include <libspectrum.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "gamedata/program_end.h"

namespace mapedit {

namespace {

// Where the block lies inside the RAM page that holds Spectrum memory 0x8000..0xBFFF.
constexpr std::size_t BlockPageOffset = 0x9BFD - 0x8000;
static_assert(BlockPageOffset + GameBlockSize == RamPageSize, "the block ends with its page");

struct FormatRow {
  libspectrum_id_t id;
  const char* label;
  WritableFormat writable;
};
constexpr FormatRow SnapshotFormats[] = {
    {LIBSPECTRUM_ID_SNAPSHOT_SNA, "SNA", WritableFormat::Sna},
    {LIBSPECTRUM_ID_SNAPSHOT_Z80, "Z80", WritableFormat::Z80},
    {LIBSPECTRUM_ID_SNAPSHOT_SZX, "SZX", WritableFormat::Szx},
    {LIBSPECTRUM_ID_SNAPSHOT_SP, "SP", WritableFormat::None},
    {LIBSPECTRUM_ID_SNAPSHOT_SNP, "SNP", WritableFormat::None},
    {LIBSPECTRUM_ID_SNAPSHOT_ZXS, "ZXS", WritableFormat::None},
    {LIBSPECTRUM_ID_SNAPSHOT_PLUSD, "+D", WritableFormat::None},
};

const FormatRow* formatRow(libspectrum_id_t id) {
  for (const FormatRow& row : SnapshotFormats)
    if (row.id == id) return &row;
  return nullptr;
}

libspectrum_id_t formatId(WritableFormat format) {
  for (const FormatRow& row : SnapshotFormats)
    if (row.writable == format) return row.id;
  return LIBSPECTRUM_ID_UNKNOWN;
}

// What the other kinds of file are, for the refusal.
struct KindRow {
  libspectrum_class_t kind;
  const char* text;
};
constexpr KindRow FileKinds[] = {
    {LIBSPECTRUM_CLASS_TAPE, "a tape image"},
    {LIBSPECTRUM_CLASS_RECORDING, "an input recording"},
    {LIBSPECTRUM_CLASS_DISK_PLUS3, "a disk image"},
    {LIBSPECTRUM_CLASS_DISK_TRDOS, "a disk image"},
    {LIBSPECTRUM_CLASS_DISK_OPUS, "a disk image"},
    {LIBSPECTRUM_CLASS_DISK_PLUSD, "a disk image"},
    {LIBSPECTRUM_CLASS_DISK_GENERIC, "a disk image"},
    {LIBSPECTRUM_CLASS_DISK_DIDAKTIK, "a disk image"},
    {LIBSPECTRUM_CLASS_CARTRIDGE_TIMEX, "a cartridge image"},
    {LIBSPECTRUM_CLASS_CARTRIDGE_IF2, "a cartridge image"},
    {LIBSPECTRUM_CLASS_MICRODRIVE, "a microdrive cartridge image"},
    {LIBSPECTRUM_CLASS_HARDDISK, "a hard disk image"},
    {LIBSPECTRUM_CLASS_AUXILIARY, "a POKE file"},
    {LIBSPECTRUM_CLASS_SCREENSHOT, "a screen picture"},
    {LIBSPECTRUM_CLASS_COMPRESSED, "a compressed file"},
};

// libspectrum reports to stderr unless told otherwise; the editor says what went wrong itself.
libspectrum_error quiet(libspectrum_error error, const char*, va_list) {
  return error;
}

// libspectrum says nothing of how long a page it hands back is, so its memory comes from here:
// each block knows its size, and new bytes are filled with `Fill`. A file read once with each
// of two fill bytes shows a byte it never gave as one the two reads disagree on. The fill byte
// is chosen by which table libspectrum is given (its memory hooks take no context).
struct alignas(std::max_align_t) BlockHead {
  std::size_t size;
};

BlockHead* headOf(void* block) {
  return static_cast<BlockHead*>(block) - 1;
}

template <std::uint8_t Fill>
void* allocate(std::size_t size) {
  if (size > SIZE_MAX - sizeof(BlockHead)) return nullptr;
  auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + size));
  if (!head) return nullptr;
  head->size = size;
  std::memset(head + 1, Fill, size);
  return head + 1;
}

template <std::uint8_t Fill>
void* allocateZeroed(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = allocate<Fill>(count * size);
  if (block) std::memset(block, 0, count * size);
  return block;
}

template <std::uint8_t Fill>
void* reallocate(void* block, std::size_t size) {
  if (!block) return allocate<Fill>(size);
  if (size > SIZE_MAX - sizeof(BlockHead)) return nullptr;
  const std::size_t old = headOf(block)->size;
  auto* head = static_cast<BlockHead*>(std::realloc(headOf(block), sizeof(BlockHead) + size));
  if (!head) return nullptr;
  head->size = size;
  if (size > old) std::memset(reinterpret_cast<std::uint8_t*>(head + 1) + old, Fill, size - old);
  return head + 1;
}

void release(void* block) {
  if (block) std::free(headOf(block));
}

constexpr std::size_t CartridgeRomSize = 0x4000;

std::size_t blockSize(const std::uint8_t* block) {
  return headOf(const_cast<std::uint8_t*>(block))->size;
}

// The tables are never written; libspectrum only takes them without const.
template <std::uint8_t Fill>
libspectrum_mem_vtable_t* memoryFilledWith() {
  static libspectrum_mem_vtable_t table = {allocate<Fill>, allocateZeroed<Fill>, reallocate<Fill>,
                                           release};
  return &table;
}

// Reads under it fill new memory with 0xFF; every other time it is 0x00.
class FilledWithOnes {
 public:
  FilledWithOnes() { libspectrum_mem_set_vtable(memoryFilledWith<0xFF>()); }
  ~FilledWithOnes() { libspectrum_mem_set_vtable(memoryFilledWith<0x00>()); }
  FilledWithOnes(const FilledWithOnes&) = delete;
  FilledWithOnes& operator=(const FilledWithOnes&) = delete;
};

void startLibrary() {
  static const bool started = [] {
    libspectrum_mem_set_vtable(memoryFilledWith<0x00>());
    libspectrum_init();
    libspectrum_error_function = quiet;
    return true;
  }();
  (void)started;
}

libspectrum_id_t idOfName(const std::string& path) {
  startLibrary();
  libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
  if (libspectrum_identify_file_raw(&id, path.c_str(), nullptr, 0) != LIBSPECTRUM_ERROR_NONE)
    return LIBSPECTRUM_ID_UNKNOWN;
  return id;
}

libspectrum_class_t classOf(libspectrum_id_t id) {
  libspectrum_class_t kind = LIBSPECTRUM_CLASS_UNKNOWN;
  if (libspectrum_identify_class(&kind, id) != LIBSPECTRUM_ERROR_NONE)
    return LIBSPECTRUM_CLASS_UNKNOWN;
  return kind;
}

[[noreturn]] void refuse(int exitCode, const std::string& message) {
  throw SnapshotRefused{exitCode, message};
}

// The RAM page at 0x8000: page 2 on every model, but for the all-RAM modes of the +2A and +3.
int blockPage(libspectrum_snap* snap) {
  const int capabilities = libspectrum_machine_capabilities(libspectrum_snap_machine(snap));
  const int plus3Port = libspectrum_snap_out_plus3_memoryport(snap);
  if ((capabilities & LIBSPECTRUM_MACHINE_CAPABILITY_PLUS3_MEMORY) && (plus3Port & 0x01))
    return ((plus3Port >> 1) & 0x03) == 0 ? 2 : 6;
  return 2;
}

// 5, 2 and 0 of a 48K machine, 0..7 of one that pages memory.
bool machineHasPage(libspectrum_snap* snap, int page) {
  const int capabilities = libspectrum_machine_capabilities(libspectrum_snap_machine(snap));
  const bool paged = capabilities & (LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY |
                                     LIBSPECTRUM_MACHINE_CAPABILITY_PLUS3_MEMORY);
  return page >= 0 && page < RamPageCount && (paged || page == 0 || page == 2 || page == 5);
}

// How many RAM pages libspectrum may hold for the machine; the editor uses the first eight.
int pagesHeld(libspectrum_snap* snap) {
  const int capabilities = libspectrum_machine_capabilities(libspectrum_snap_machine(snap));
  if (capabilities & LIBSPECTRUM_MACHINE_CAPABILITY_PENT1024_MEMORY) return 64;
  if (capabilities & LIBSPECTRUM_MACHINE_CAPABILITY_PENT512_MEMORY) return 32;
  if (capabilities & LIBSPECTRUM_MACHINE_CAPABILITY_SCORP_MEMORY) return 16;
  return RamPageCount;
}

bool hasAllPages(libspectrum_snap* snap) {
  for (int page = 0; page < RamPageCount; ++page)
    if (machineHasPage(snap, page) && !libspectrum_snap_pages(snap, page)) return false;
  return true;
}

// The first page that is short, or not wholly given by the file (the two reads disagree on a
// byte); -1 when there is none.
int firstShortPage(libspectrum_snap* snap, libspectrum_snap* check) {
  for (int page = 0; page < pagesHeld(snap); ++page) {
    const std::uint8_t* a = libspectrum_snap_pages(snap, page);
    const std::uint8_t* b = libspectrum_snap_pages(check, page);
    if (!a && !b) continue;
    if (!a || !b || blockSize(a) < RamPageSize || blockSize(b) < RamPageSize ||
        std::memcmp(a, b, RamPageSize) != 0)
      return page;
  }
  return -1;
}

bool shortCartridge(libspectrum_snap* snap) {
  if (!libspectrum_snap_interface2_active(snap)) return false;
  const std::uint8_t* rom = libspectrum_snap_interface2_rom(snap, 0);
  return rom && blockSize(rom) < CartridgeRomSize;
}

}  // namespace

struct LibrarySnapshot::Snap {
  libspectrum_snap* snap = libspectrum_snap_alloc();
  ~Snap() { libspectrum_snap_free(snap); }
};

NamedFormat formatNamedBy(const std::string& path) {
  const libspectrum_id_t id = idOfName(path);
  NamedFormat named;
  named.snapshot = classOf(id) == LIBSPECTRUM_CLASS_SNAPSHOT;
  if (const FormatRow* row = formatRow(id)) {
    named.writable = row->writable;
    named.label = row->label;
  } else if (named.snapshot) {
    named.label = "snapshot";
  }
  return named;
}

std::string editedName(const std::string& input) {
  const auto slash = input.rfind('/');
  const std::size_t baseAt = slash == std::string::npos ? 0 : slash + 1;
  std::string base = input.substr(baseAt);
  // A dot that begins the name starts no ending.
  const auto ending = [&base] {
    const auto dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base.size() : dot;
  };
  if (classOf(idOfName(base)) == LIBSPECTRUM_CLASS_COMPRESSED) base.resize(ending());
  const std::size_t dot = ending();
  std::string stem = base.substr(0, dot);
  std::string extension = base.substr(dot);
  const NamedFormat named = formatNamedBy(base);
  if (named.snapshot && named.writable == WritableFormat::None) extension = ".szx";
  return input.substr(0, baseAt) + stem + "-edited" + extension;
}

LibrarySnapshot::LibrarySnapshot(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                 const std::string& formatName)
    : name_(name) {
  startLibrary();
  const std::string cannot = "Cannot load " + name + ": ";
  // Raw: libspectrum would otherwise unpack a packed file itself, without a bound.
  libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
  if (libspectrum_identify_file_raw(&id, formatName.c_str(), bytes.data(), bytes.size()) !=
      LIBSPECTRUM_ERROR_NONE)
    id = LIBSPECTRUM_ID_UNKNOWN;
  const libspectrum_class_t kind = classOf(id);
  if (kind != LIBSPECTRUM_CLASS_SNAPSHOT) {
    for (const KindRow& row : FileKinds)
      if (row.kind == kind)
        refuse(NotASnapshotExitCode, cannot + "it is " + row.text + ", not a snapshot.");
    refuse(NotASnapshotExitCode, cannot + "libspectrum knows no snapshot format like it.");
  }
  const FormatRow* row = formatRow(id);
  const std::string label = row ? std::string(row->label) + " " : "";
  format_ = row ? row->writable : WritableFormat::None;
  const std::string damaged =
      cannot + "it is no " + label + "snapshot that libspectrum can read (damaged or cut short).";
  const auto read = [&](bool filledWithOnes) {
    std::optional<FilledWithOnes> ones;
    if (filledWithOnes) ones.emplace();
    auto snap = std::make_unique<Snap>();
    if (libspectrum_snap_read(snap->snap, bytes.data(), bytes.size(), id, formatName.c_str()) !=
        LIBSPECTRUM_ERROR_NONE)
      refuse(DamagedSnapshotExitCode, damaged);
    return snap;
  };
  snap_ = read(false);
  const libspectrum_machine machine = libspectrum_snap_machine(snap_->snap);
  if (machine == LIBSPECTRUM_MACHINE_16)
    refuse(NoMapPageExitCode, cannot + "its machine (" + libspectrum_machine_name(machine) +
                                  ") has no RAM page 2, where the map is kept.");
  // A file cut short can still read as a snapshot, but with pages missing or short.
  if (!hasAllPages(snap_->snap)) refuse(DamagedSnapshotExitCode, damaged);
  check_ = read(true);
  if (const int page = firstShortPage(snap_->snap, check_->snap); page >= 0)
    refuse(DamagedSnapshotExitCode, cannot + "RAM page " + std::to_string(page) + " of the " +
                                        label +
                                        "snapshot holds fewer than 16,384 bytes (damaged or "
                                        "cut short).");
  // Its writer copies a whole cartridge ROM from whatever the reader inflated, however short.
  if (shortCartridge(snap_->snap))
    refuse(DamagedSnapshotExitCode, cannot + "its Interface 2 cartridge ROM holds fewer than " +
                                        "16,384 bytes (damaged or cut short).");
  blockPage_ = blockPage(snap_->snap);
  block_ = libspectrum_snap_pages(snap_->snap, blockPage_) + BlockPageOffset;
}

void LibrarySnapshot::setGameBlock(const GameBlock& block) {
  for (const Snap* snap : {snap_.get(), check_.get()})
    std::copy(block.bytes.begin(), block.bytes.end(),
              libspectrum_snap_pages(snap->snap, blockPage_) + BlockPageOffset);
}

const std::uint8_t* LibrarySnapshot::ramPage(int page) const {
  return machineHasPage(snap_->snap, page) ? libspectrum_snap_pages(snap_->snap, page) : nullptr;
}

LibrarySnapshot::~LibrarySnapshot() = default;

LibrarySnapshot::Written LibrarySnapshot::write(WritableFormat format,
                                                const std::string& name) const {
  const auto written = [&](const Snap& snap, int inFlags) {
    libspectrum_byte* buffer = nullptr;
    std::size_t length = 0;
    int flags = 0;
    const libspectrum_error error = libspectrum_snap_write(&buffer, &length, &flags, snap.snap,
                                                           formatId(format), nullptr, inFlags);
    Written out;
    if (error == LIBSPECTRUM_ERROR_NONE) out.bytes.assign(buffer, buffer + length);
    libspectrum_free(buffer);
    if (error != LIBSPECTRUM_ERROR_NONE)
      refuse(CannotWriteExitCode, "Cannot save " + name +
                                      ": libspectrum cannot write this snapshot as " +
                                      formatLabel(format) + ".");
    out.majorLoss = (flags & LIBSPECTRUM_FLAG_SNAPSHOT_MAJOR_INFO_LOSS) != 0;
    out.minorLoss = (flags & LIBSPECTRUM_FLAG_SNAPSHOT_MINOR_INFO_LOSS) != 0;
    return out;
  };
  Written out = written(*snap_, 0);
  // Memory that the file never gave, outside the RAM pages, would show here. Both copies are
  // compared as written without compression, which shows every byte the packed file holds and
  // costs a copy of the memory, where packing the check copy too cost as much as the save.
  const bool packs = format != WritableFormat::Sna;
  const int plain = LIBSPECTRUM_FLAG_SNAPSHOT_NO_COMPRESSION;
  const std::vector<std::uint8_t> saved = packs ? written(*snap_, plain).bytes : out.bytes;
  if (written(*check_, packs ? plain : 0).bytes != saved)
    refuse(DamagedSnapshotExitCode, "Cannot save " + name + ": " + name_ +
                                        " is damaged: libspectrum would write bytes that it "
                                        "never read from it.");
  return out;
}

}  // namespace mapedit
