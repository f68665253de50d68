// The built plugin file: its name, and a dynamic symbol table that offers a host exactly the
// two FFGL entry points, read from the ELF file itself.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vmtest {
namespace {

constexpr const char* kPluginFileName = "Olvanworks Veilmark4.so";

// A file that cannot be opened gives an empty vector, which the caller has to check for.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies the bytes out, since a file offset need not be aligned for Record. Comparing the offset
// first keeps the subtraction from wrapping: 64 bytes at offset 40 of a 100-byte file fail, as
// only 60 are left.
template <typename Record>
bool ReadRecord(const std::vector<char>& bytes, std::size_t offset, Record* record) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(Record)) return false;
  std::memcpy(record, bytes.data() + offset, sizeof(Record));
  return true;
}

// Name and symbol type of every defined symbol in .dynsym that another module can bind to.
// Fails the test (and answers what it has) when the file is not a well-formed ELF64 object.
std::map<std::string, unsigned> ExportedSymbols(const std::vector<char>& bytes) {
  std::map<std::string, unsigned> symbols;
  Elf64_Ehdr header{};
  if (!ReadRecord(bytes, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    ADD_FAILURE() << "not an ELF64 file";
    return symbols;
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Steps by the entry size the file states, which may differ from the size of the struct.
    if (!ReadRecord(bytes, header.e_shoff + i * header.e_shentsize, &sections[i])) {
      ADD_FAILURE() << "section header " << i << " lies outside the file";
      return symbols;
    }
  }
  for (const Elf64_Shdr& table : sections) {
    // For a dynamic symbol table, sh_link is the index of the section that holds its names.
    if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) continue;
    const Elf64_Shdr& names = sections[table.sh_link];
    // Checked once for the whole string table, because the names below are read straight from the
    // buffer.
    if (names.sh_offset > bytes.size() || bytes.size() - names.sh_offset < names.sh_size) {
      ADD_FAILURE() << "dynamic string table lies outside the file";
      return symbols;
    }
    // A partial entry at the end is left out: with 24-byte entries, a 50-byte table is read at 0
    // and 24.
    for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= table.sh_size; offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol{};
      if (!ReadRecord(bytes, table.sh_offset + offset, &symbol) || symbol.st_name >= names.sh_size) {
        ADD_FAILURE() << "symbol entry at " << offset << " is malformed";
        return symbols;
      }
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      const bool bindable = binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
      const bool visible = ELF64_ST_VISIBILITY(symbol.st_other) == STV_DEFAULT ||
                           ELF64_ST_VISIBILITY(symbol.st_other) == STV_PROTECTED;
      // Undefined symbols are the plugin's own imports. Binding alone is not enough, since a
      // global symbol may still be hidden.
      if (symbol.st_shndx == SHN_UNDEF || !bindable || !visible) continue;
      const char* name = bytes.data() + names.sh_offset + symbol.st_name;
      // The length stops at the table's end if no terminator comes first. A name that occurs twice
      // keeps the type of its last entry.
      symbols[std::string(name, strnlen(name, names.sh_size - symbol.st_name))] =
          ELF64_ST_TYPE(symbol.st_info);
    }
  }
  return symbols;
}

TEST(PluginExports, FileIsNamedForHosts) {
  const std::string path = VM_PLUGIN_PATH;
  // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is compared.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), kPluginFileName);
}

TEST(PluginExports, OnlyTheTwoEntryPointsAreExportedAsFunctions) {
  const std::vector<char> bytes = ReadFile(VM_PLUGIN_PATH);
  ASSERT_FALSE(bytes.empty()) << "cannot read " << VM_PLUGIN_PATH;
  const std::map<std::string, unsigned> expected{{"SetLogCallback", STT_FUNC}, {"plugMain", STT_FUNC}};
  // Map equality fails on an extra name, a missing one or one that is not a function.
  EXPECT_EQ(ExportedSymbols(bytes), expected);
}

}  // namespace
}  // namespace vmtest
