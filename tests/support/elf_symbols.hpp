#pragma once
// Reads the symbol tables of an ELF64 little-endian file (a module or a program), for tests that
// check what a module exports and where its globals lie.

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ElfSymbol {
    std::string name;
    std::uint64_t value;  // address relative to the object's load bias
    std::uint64_t size;
    unsigned char bind;   // STB_LOCAL, STB_GLOBAL, STB_WEAK
    unsigned char type;   // STT_OBJECT, STT_FUNC, ...
    unsigned char visibility;  // STV_DEFAULT, STV_HIDDEN, ... (what the object file declared)
    std::uint16_t section;  // SHN_UNDEF for an undefined symbol
};

struct ElfSection {
    std::string name;
    std::uint64_t flags;  // SHF_WRITE, SHF_ALLOC, ...
};

struct ElfSymbols {
    bool ok = false;
    std::vector<ElfSymbol> dynamic;  // .dynsym: what the dynamic linker sees
    std::vector<ElfSymbol> all;      // .symtab: every symbol the link kept (empty when stripped), in file order
    std::vector<ElfSection> sections;  // by section index
};

inline ElfSymbols elf_read_symbols(const std::string& path) {
    ElfSymbols result;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_CLASS] != ELFCLASS64 || bytes[EI_DATA] != ELFDATA2LSB)
        return result;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shoff + std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > bytes.size())
        return result;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
    if (header.e_shstrndx >= sections.size()) return result;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_offset + names.sh_size > bytes.size()) return result;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size) return result;
        const char* name = reinterpret_cast<const char*>(bytes.data() + names.sh_offset + section.sh_name);
        result.sections.push_back({std::string(name, strnlen(name, names.sh_size - section.sh_name)), section.sh_flags});
    }

    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM) continue;
        if (table.sh_link >= sections.size() || table.sh_entsize != sizeof(Elf64_Sym) ||
            table.sh_offset + table.sh_size > bytes.size())
            return result;
        const Elf64_Shdr& strings = sections[table.sh_link];
        if (strings.sh_offset + strings.sh_size > bytes.size()) return result;
        auto& out = table.sh_type == SHT_DYNSYM ? result.dynamic : result.all;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + table.sh_offset + at, sizeof symbol);
            if (symbol.st_name >= strings.sh_size) return result;
            const char* name = reinterpret_cast<const char*>(bytes.data() + strings.sh_offset + symbol.st_name);
            const std::size_t length = strnlen(name, strings.sh_size - symbol.st_name);
            out.push_back({std::string(name, length), symbol.st_value, symbol.st_size,
                           static_cast<unsigned char>(ELF64_ST_BIND(symbol.st_info)),
                           static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info)),
                           static_cast<unsigned char>(ELF64_ST_VISIBILITY(symbol.st_other)), symbol.st_shndx});
        }
    }
    result.ok = true;
    return result;
}

// The defined symbols that other objects can bind to.
inline std::vector<std::string> elf_exported_names(const ElfSymbols& symbols) {
    std::vector<std::string> names;
    for (const auto& s : symbols.dynamic) {
        if (s.section != SHN_UNDEF && (s.bind == STB_GLOBAL || s.bind == STB_WEAK) && !s.name.empty())
            names.push_back(s.name);
    }
    return names;
}

inline const ElfSymbol* elf_find(const std::vector<ElfSymbol>& symbols, const std::string& name) {
    for (const auto& s : symbols) {
        if (s.name == name && s.section != SHN_UNDEF) return &s;
    }
    return nullptr;
}
