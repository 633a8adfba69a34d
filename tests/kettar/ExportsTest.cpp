/*
 * Checks the built library's interface from two sides. One test parses the ELF file and requires
 * "inout" to be the only exported symbol besides the linker's hooks, which catches anything that
 * leaks out. The other loads the library through LoadedLibrary and checks that the name resolves
 * in a running process.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "LibraryLoader.h"

namespace kettar::test {
namespace {

// Names split by symbol type; a name that occurs in several entries is kept once.
struct ExportedSymbols {
    std::set<std::string> functions;
    std::set<std::string> others;
};

// Copies a T out of the image, or returns false and leaves out alone if it does not fit. The
// offset is compared first so that the subtraction cannot wrap: with 100 bytes, offset 90 and a
// 16-byte T, 10 < 16 fails.
template <typename T>
bool readAt(const std::vector<char>& image, size_t offset, T& out) {
    if (offset > image.size() || image.size() - offset < sizeof(T)) {
        return false;
    }
    // memcpy because the offset need not be aligned for T.
    std::memcpy(&out, image.data() + offset, sizeof(T));
    return true;
}

// The symbols a dynamic linker can bind in the library: the defined, non-local, visible entries of
// its dynamic symbol table (.dynsym), read straight from the ELF file so that no outside tool is
// needed.
::testing::AssertionResult readExports(const char* path, ExportedSymbols& out) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty image, which the header check below reports.
    const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
    Elf64_Ehdr header{};
    if (!readAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return ::testing::AssertionFailure() << path << " is not a 64-bit ELF file";
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!readAt(image, header.e_shoff + i * header.e_shentsize, sections[i])) {
            return ::testing::AssertionFailure() << "truncated section table";
        }
    }
    bool found = false;
    for (const Elf64_Shdr& table : sections) {
        // For a symbol table, sh_link is the index of the section that holds its names.
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) {
            continue;
        }
        found = true;
        const Elf64_Shdr& strings = sections[table.sh_link];
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym{};
            if (!readAt(image, table.sh_offset + at, sym) || sym.st_name >= strings.sh_size) {
                return ::testing::AssertionFailure() << "truncated symbol table";
            }
            const int binding = ELF64_ST_BIND(sym.st_info);
            const int visibility = ELF64_ST_VISIBILITY(sym.st_other);
            // Undefined entries are what the library imports, so they are no part of what it
            // offers.
            if (sym.st_shndx == SHN_UNDEF || binding == STB_LOCAL ||
                (visibility != STV_DEFAULT && visibility != STV_PROTECTED)) {
                continue;
            }
            const char* name = image.data() + strings.sh_offset + sym.st_name;
            const std::string symbol(name, strnlen(name, strings.sh_size - sym.st_name));
            const int type = ELF64_ST_TYPE(sym.st_info);
            // An indirect function is called like any other, though its address is picked by a
            // resolver at load time.
            if (type == STT_FUNC || type == STT_GNU_IFUNC) {
                out.functions.insert(symbol);
            } else if (!symbol.empty()) {
                out.others.insert(symbol);
            }
        }
    }
    // Without this, a file lacking the table would look like a library that exports nothing.
    if (!found) {
        return ::testing::AssertionFailure() << "no dynamic symbol table in " << path;
    }
    return ::testing::AssertionSuccess();
}

TEST(KettarExports, InoutIsTheOnlyExportedFunction) {
    ExportedSymbols exports;
    ASSERT_TRUE(readExports(KETTAR_LIBRARY_PATH, exports));
    // The linker's own start-up hooks do not count as the interface.
    exports.functions.erase("_init");
    exports.functions.erase("_fini");
    EXPECT_EQ(exports.functions, std::set<std::string>{"inout"});
    // The message is built only when the check fails, so begin() is dereferenced only on a
    // non-empty set.
    EXPECT_TRUE(exports.others.empty()) << "also exported: " << *exports.others.begin();
}

// dlsym matches the exact string, so a C++-mangled name would leave the pointer null.
TEST(KettarExports, InoutBindsUnderItsPlainCName) {
    LoadedLibrary library;
    EXPECT_NE(library.inout(), nullptr) << library.error();
}

}  // namespace
}  // namespace kettar::test
