#pragma once
// Ending the process and handing on pending window messages, both replaceable (tests, the window).
#include <functional>

// Ends the process with exit code 0; module clean-up still runs.
[[noreturn]] void Finaliza_Processo();
// Replaces the halting routine and returns the previous one; a replacement that returns is
// followed by the real halt.
std::function<void()> Define_Finalizacao(std::function<void()> rotina);

// Hands one pending window message on; nothing without a window.
void Processa_Mensagens();
std::function<void()> Define_Processa_Mensagens(std::function<void()> rotina);
