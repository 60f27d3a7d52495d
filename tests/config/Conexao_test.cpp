/*
 * Checks the profile-file reader and writer and the stored connection password. Reading is checked
 * on text in memory through ReadProfileText. Writing and reading go through files in a temporary
 * folder that each test makes with Pasta_Temporaria. The write tests compare the whole file text
 * afterwards, so they fix the line endings, where new keys and sections go, and the file mode.
 */
#include "Pasta_Temporaria.h"
#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Erros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Returns the permission bits, or all bits set when stat fails, so a missing file never equals a
// mode such as 0600.
unsigned Modo(const std::string& caminho)
{
    struct stat info;
    return ::stat(caminho.c_str(), &info) == 0 ? info.st_mode & 0777 : ~0u;
}

} // namespace

TEST(Perfil, Regras_de_leitura)
{
    // The text mixes CRLF and LF, pads names and values, and repeats Banco and Config in other
    // case, so each case below checks one reading rule.
    const std::string arquivo = "; comentario\r\n"
                                "[Banco]\r\n"
                                "BANCO = PARADOX \r\n"
                                "[Config]\r\n"
                                "  Database  =\t\"C:\\DADOS\\BASE.FDB\"  \n"
                                "Usuario=' sysdba '\n"
                                "Aspas='misturadas\"\n"
                                "Vazio=\n"
                                "Igual=a=b\n"
                                "sem igual\n"
                                "[config]\n"
                                "Usuario=segunda secao\n"
                                "Server=so na segunda\n"
                                "[Banco]\n"
                                "BANCO=ORACLE\n";
    struct Caso {
        const char* secao;
        const char* chave;
        const char* valor;
    };
    // A missing key or section reads as empty, and a line without '=' is a key with an empty
    // value; quotes are stripped only when the same kind opens and closes the value, as the Aspas
    // case shows.
    for (const Caso& c : {
             Caso{"banco", "banco", "PARADOX"},            // names without regard to case, first wins
             Caso{"CONFIG", "DATABASE", "C:\\DADOS\\BASE.FDB"},
             Caso{"Config", "Usuario", " sysdba "},         // blanks inside the quotes stay
             Caso{"Config", "Aspas", "'misturadas\""},
             Caso{"Config", "Vazio", ""},
             Caso{"Config", "Igual", "a=b"},
             Caso{"Config", "sem igual", ""},
             Caso{"Config", "Server", ""},                   // only the first section of a name counts
             Caso{"Config", "Senha", ""},
             Caso{"Outra", "BANCO", ""},
         })
        EXPECT_EQ(ReadProfileText(arquivo, c.secao, c.chave), c.valor) << c.secao << "/" << c.chave;
}

TEST(Perfil, Chave_repetida_o_primeiro_vence_e_valor_longo_e_cortado)
{
    const std::string longo(5000, 'v');
    // Port and PORT are one key, so the first line wins; of the 5000 characters the reader keeps
    // 2047.
    const std::string arquivo = "[Config]\nPort=3306\nPORT=3307\nLongo=" + longo + "\n";
    EXPECT_EQ(ReadProfileText(arquivo, "Config", "port"), "3306");
    EXPECT_EQ(ReadProfileText(arquivo, "Config", "Longo"), longo.substr(0, 2047));
}

TEST(Perfil, Arquivo_ausente_ou_pasta_le_vazio)
{
    Pasta_Temporaria pasta;
    // A missing file and a path that is a folder both read as empty rather than raising.
    EXPECT_EQ(ReadProfileString(pasta / "qvlbd.cfg", "Banco", "BANCO"), "");
    EXPECT_EQ(ReadProfileString(pasta.Caminho(), "Banco", "BANCO"), "");
}

TEST(Perfil, Gravar_cria_arquivo_secoes_e_chaves_na_ordem)
{
    Pasta_Temporaria pasta;
    const std::string cfg = pasta / "qvlbd.cfg";
    WriteProfileString(cfg, "Banco", "BANCO", "PARADOX");
    WriteProfileString(cfg, "Config", "NetFileDir", "/srv/sis/");
    WriteProfileString(cfg, "Config", "PrivateDir", "/srv/sis/TMPBD/");
    WriteProfileString(cfg, "Config", "PATH", "/srv/sis/dados/");
    WriteProfileString(cfg, "Config", "NET DIR", "/srv/sis/");
    EXPECT_EQ(Le_Arquivo(cfg), "[Banco]\r\nBANCO=PARADOX\r\n[Config]\r\nNetFileDir=/srv/sis/\r\n"
                               "PrivateDir=/srv/sis/TMPBD/\r\nPATH=/srv/sis/dados/\r\nNET DIR=/srv/sis/\r\n");
    // A file the writer creates is readable and writable by its owner only.
    EXPECT_EQ(Modo(cfg), 0600u);
    EXPECT_EQ(ReadProfileString(cfg, "config", "net dir"), "/srv/sis/");
}

TEST(Perfil, Gravar_substitui_no_lugar_e_deixa_o_resto_como_estava)
{
    Pasta_Temporaria pasta;
    const std::string cfg = pasta.Grava("qvlbd.cfg", "; feito a mao\n[banco]\nbanco = MYSQL\n\n[Config]\nServer=h\r\n"
                                                     "Port=1\n\n[Outra]\nx=1");
    ::chmod(cfg.c_str(), 0640);
    WriteProfileString(cfg, "Banco", "BANCO", "DB2");
    WriteProfileString(cfg, "Config", "Senha", "ABC");
    WriteProfileString(cfg, "Outra", "y", "2");
    WriteProfileString(cfg, "Nova", "z", "3");
    // The section keeps its spelling '[banco]' while the replaced line takes the key as passed and
    // keeps its LF; new keys go after the section's last non-blank line with CRLF, the unended
    // 'x=1' gets CRLF first, and the new section Nova goes at the end.
    EXPECT_EQ(Le_Arquivo(cfg), "; feito a mao\n[banco]\nBANCO=DB2\n\n[Config]\nServer=h\r\nPort=1\nSenha=ABC\r\n\n"
                               "[Outra]\nx=1\r\ny=2\r\n[Nova]\r\nz=3\r\n");
    // Rewriting keeps the mode set by chmod.
    EXPECT_EQ(Modo(cfg), 0640u);
}

TEST(Perfil, Gravar_depois_de_um_CR_solto_no_fim)
{
    Pasta_Temporaria pasta;
    // The file ends in a CR with no LF; the new key and the old value must both read back.
    const std::string cfg = pasta.Grava("qvlbd.cfg", "[Banco]\nBANCO=MYSQL\r");
    WriteProfileString(cfg, "Config", "Port", "3306");
    EXPECT_EQ(ReadProfileString(cfg, "Config", "Port"), "3306");
    EXPECT_EQ(ReadProfileString(cfg, "Banco", "BANCO"), "MYSQL");
}

TEST(Perfil, Gravacao_recusada)
{
    Pasta_Temporaria pasta;
    std::filesystem::create_directory(pasta / "pasta.cfg");
    // A missing parent folder, a folder in the file's place, and a path under /proc each raise
    // runtime_error naming the path.
    for (const std::string& caminho : {pasta / "sem-pasta/qvlbd.cfg", pasta / "pasta.cfg",
                                       std::string("/proc/runvex-qvlbd.cfg")}) {
        try {
            WriteProfileString(caminho, "Banco", "BANCO", "MYSQL");
            ADD_FAILURE() << caminho;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + caminho);
        }
    }
    // A line break would add lines of its own to the file; nothing is written.
    const std::string cfg = pasta / "qvlbd.cfg";
    EXPECT_THROW(WriteProfileString(cfg, "Config", "Senha", "x\r\n[Banco]\r\nBANCO=ORACLE"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(cfg));
    // Only the pasta.cfg folder made above is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 1); // no temporary left
}

TEST(Senha_Conexao, Forma_armazenada)
{
    EXPECT_EQ(Codifica_Senha_Conexao(""), "");
    EXPECT_EQ(Decodifica_Senha_Conexao(""), "");
    for (const std::string& senha : {std::string("masterkey"), std::string("çã\"'\\ x"), std::string(300, 'p')}) {
        const std::string valor = Codifica_Senha_Conexao(senha);
        // Each input byte becomes four characters, and each pair of them is the two-digit hex code
        // of a character 0 to 9 or A to F.
        ASSERT_EQ(valor.size(), 4 * senha.size());
        for (std::size_t i = 0; i < valor.size(); i += 2) {
            const std::string par = valor.substr(i, 2);
            EXPECT_TRUE((par >= "30" && par <= "39") || (par >= "41" && par <= "46")) << par;
        }
        EXPECT_EQ(Decodifica_Senha_Conexao(valor), senha);
    }
}

TEST(Senha_Conexao, Lida_do_arquivo_e_erro_de_conversao)
{
    Pasta_Temporaria pasta;
    const std::string cfg = pasta / "qvlbd.cfg";
    WriteProfileString(cfg, "Config", "Senha", Codifica_Senha_Conexao("s3gr3d0"));
    EXPECT_EQ(Le_Senha_Conexao(cfg), "s3gr3d0");
    // The first pair '3X' is not hex, so decoding raises EConvertError showing the pair after a
    // '$'.
    WriteProfileString(cfg, "Config", "Senha", "3X31");
    try {
        Le_Senha_Conexao(cfg);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'$3X' is not a valid integer value");
    }
}
