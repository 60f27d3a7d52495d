#pragma once
// Runs one of the project's executables as a subprocess, with its outputs captured.
#include "Pasta_Temporaria.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

struct Resultado_Programa {
    int codigo = -1; // exit code, or -1 when the program did not exit normally
    std::string saida;
    std::string erro;
};

// Path of an executable built by the project (the tests get RUNVEX_BIN_DIR from the build).
inline std::string Programa(const std::string& nome)
{
    const char* pasta = std::getenv("RUNVEX_BIN_DIR");
    return std::string(pasta ? pasta : ".") + "/" + nome;
}

inline Resultado_Programa Executa_Programa(const std::vector<std::string>& argumentos, const std::string& entrada = "")
{
    Pasta_Temporaria pasta;
    const std::string caminho_entrada = pasta.Grava("entrada", entrada);
    const std::string caminho_saida = pasta / "saida", caminho_erro = pasta / "erro";
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, caminho_entrada.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, caminho_saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acoes, 2, caminho_erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    Resultado_Programa resultado;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0) {
        int estado = 0;
        while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
        }
        resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }
    posix_spawn_file_actions_destroy(&acoes);
    resultado.saida = Le_Arquivo(caminho_saida);
    resultado.erro = Le_Arquivo(caminho_erro);
    return resultado;
}
