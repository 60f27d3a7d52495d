/*
 * Tries the running program's folder first, found through /proc/self/exe, and then dlopen's own
 * search; a name that contains a slash skips the first try.
 */
#include "platform/acesso/Biblioteca.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

void* Carrega_Biblioteca(const std::string& nome)
{
    if (nome.find('/') == std::string::npos) {
        std::error_code erro;
        const auto programa = std::filesystem::read_symlink("/proc/self/exe", erro);
        if (!erro)
            if (void* biblioteca = ::dlopen((programa.parent_path() / nome).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
                return biblioteca;
    }
    return ::dlopen(nome.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}
