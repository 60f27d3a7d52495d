#pragma once
// The message dialogs as Qt message boxes, application-modal.
#include "qvlbib7/Mensagens.h"

class QtDialogHost : public DialogHost {
public:
    bool Mostra(const Dialogo& dialogo) override;
};
