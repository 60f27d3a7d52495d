#pragma once
// Text files read line by line through a 16 KiB buffer. A line ends at CR LF or a lone LF, a CR not
// followed by LF is dropped, a Ctrl-Z ends the file. Lines may be of any length.
#include <memory>
#include <string>

struct Arquivo_Texto {
    Arquivo_Texto() = default;
    Arquivo_Texto(const Arquivo_Texto&) = delete;
    Arquivo_Texto& operator=(const Arquivo_Texto&) = delete;
    ~Arquivo_Texto(); // closes a file still open, so that an error on the way loses no descriptor

    static constexpr std::size_t tamanho_buffer = 16384;
    int descritor = -1;
    std::unique_ptr<char[]> buffer;
    std::size_t posicao = 0;
    std::size_t fim = 0;
    std::string caminho;
};

// True when the file at caminho is open for reading; a folder or a missing file gives false.
bool Abre_Texto(Arquivo_Texto& arquivo, const std::string& caminho);
// Raises EInOutError when the file is not open.
void Fecha_Texto(Arquivo_Texto& arquivo);
// End of file: no byte left, or the next one is Ctrl-Z. Raises EInOutError when not open.
bool Fim_Texto(Arquivo_Texto& arquivo);
// Reads the next line into linha (empty at the end). Raises EInOutError when not open.
void Le_Linha(Arquivo_Texto& arquivo, std::string& linha);
