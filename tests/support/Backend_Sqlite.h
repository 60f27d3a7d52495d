#pragma once
// A back-end for tests over a real SQLite database: Config/Database of the connection file names the
// database file. Its routines keep the contract of every back-end.
void Instala_Sqlite_Teste();
