// SPDX-License-Identifier: GPL-3.0-or-later
// Every snapshot format but the editor's own 48K SNA path, through libspectrum: the one place
// that knows the library.
#include "gamedata/snapshot_formats.h"

#include <libspectrum.h>

#include <algorithm>
#include <cstdarg>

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

void startLibrary() {
  static const bool started = [] {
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

bool hasAllPages(libspectrum_snap* snap) {
  for (int page = 0; page < RamPageCount; ++page)
    if (machineHasPage(snap, page) && !libspectrum_snap_pages(snap, page)) return false;
  return true;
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

LibrarySnapshot::LibrarySnapshot(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  startLibrary();
  snap_ = std::make_unique<Snap>();
  const std::string cannot = "Cannot load " + name + ": ";
  libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
  libspectrum_class_t kind = LIBSPECTRUM_CLASS_UNKNOWN;
  if (libspectrum_identify_file_with_class(&id, &kind, name.c_str(), bytes.data(), bytes.size()) !=
      LIBSPECTRUM_ERROR_NONE)
    kind = LIBSPECTRUM_CLASS_UNKNOWN;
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
  // Unknown as the type, so that libspectrum unpacks a compressed snapshot first.
  if (libspectrum_snap_read(snap_->snap, bytes.data(), bytes.size(), LIBSPECTRUM_ID_UNKNOWN,
                            name.c_str()) != LIBSPECTRUM_ERROR_NONE)
    refuse(DamagedSnapshotExitCode, damaged);
  const libspectrum_machine machine = libspectrum_snap_machine(snap_->snap);
  if (machine == LIBSPECTRUM_MACHINE_16)
    refuse(NoMapPageExitCode, cannot + "its machine (" + libspectrum_machine_name(machine) +
                                  ") has no RAM page 2, where the map is kept.");
  // A file cut short can still read as a snapshot, but with pages missing.
  if (!hasAllPages(snap_->snap)) refuse(DamagedSnapshotExitCode, damaged);
  blockPage_ = blockPage(snap_->snap);
  block_ = libspectrum_snap_pages(snap_->snap, blockPage_) + BlockPageOffset;
}

const std::uint8_t* LibrarySnapshot::ramPage(int page) const {
  return machineHasPage(snap_->snap, page) ? libspectrum_snap_pages(snap_->snap, page) : nullptr;
}

LibrarySnapshot::~LibrarySnapshot() = default;

LibrarySnapshot::Written LibrarySnapshot::write(WritableFormat format,
                                                const std::string& name) const {
  libspectrum_byte* buffer = nullptr;
  std::size_t length = 0;
  int flags = 0;
  const libspectrum_error error =
      libspectrum_snap_write(&buffer, &length, &flags, snap_->snap, formatId(format), nullptr, 0);
  Written written;
  if (error == LIBSPECTRUM_ERROR_NONE) written.bytes.assign(buffer, buffer + length);
  libspectrum_free(buffer);
  if (error != LIBSPECTRUM_ERROR_NONE)
    refuse(CannotWriteExitCode, "Cannot save " + name +
                                    ": libspectrum cannot write this snapshot as " +
                                    formatLabel(format) + ".");
  written.majorLoss = (flags & LIBSPECTRUM_FLAG_SNAPSHOT_MAJOR_INFO_LOSS) != 0;
  written.minorLoss = (flags & LIBSPECTRUM_FLAG_SNAPSHOT_MINOR_INFO_LOSS) != 0;
  return written;
}

}  // namespace mapedit
