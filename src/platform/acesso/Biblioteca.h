#pragma once
// Loading a library by name as the desktop platform does: the program's own folder first, then the
// system's search. A library stays mapped once loaded: client libraries keep state of their own that
// does not survive being unloaded.
#include <string>

// The handle for dlsym/dlclose, or null when the library cannot be loaded.
void* Carrega_Biblioteca(const std::string& nome);
