#pragma once
// Files the engine locks: the network control file, the table folders' markers, private folders.
#include <filesystem>
#include <memory>

// An open file with an flock held until it goes.
class Trava_Arquivo {
public:
    // Opens (creating) the file and takes the lock (LOCK_SH or LOCK_EX). With espera false a lock held
    // elsewhere leaves Travado() false instead of waiting. Raises EDBEngineError when the file cannot
    // be opened.
    Trava_Arquivo(const std::filesystem::path& caminho, int operacao, bool espera);
    ~Trava_Arquivo();
    Trava_Arquivo(const Trava_Arquivo&) = delete;
    Trava_Arquivo& operator=(const Trava_Arquivo&) = delete;

    bool Travado() const { return travado_; }
    int Descritor() const { return arquivo_; }

private:
    int arquivo_ = -1;
    bool travado_ = false;
};

// The network control file of a control folder. It lists the table folders it controls and is held
// under a shared lock while a database on one of them is open. Each table folder names its control
// folder in a marker file, so a table folder in use through one control folder is refused through
// another, while any number of users share one control folder.
class Controle_Rede {
public:
    // Raises EDBEngineError when the table folder is in use through another control folder.
    Controle_Rede(const std::filesystem::path& pasta_controle, const std::filesystem::path& pasta_tabelas);

    static constexpr const char* Arquivo_Controle = "controle.net"; // in the control folder
    static constexpr const char* Arquivo_Marca = "controle.lck";    // in the table folder

private:
    std::unique_ptr<Trava_Arquivo> controle_;
};
