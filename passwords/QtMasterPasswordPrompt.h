#pragma once

#include "MasterPasswordPrompt.h"

namespace passwords {

// The program's master password prompt: the Master Password window, shown modal.
class QtMasterPasswordPrompt : public MasterPasswordPrompt
{
public:
    std::optional<SecureBytes> askExisting(QWidget* parent, const QString& file, int attempt,
                                           bool previousWrong) override;
    std::optional<SecureBytes> askNew(QWidget* parent, const QString& file) override;
    std::optional<Change> askChange(QWidget* parent, const QString& file, int attempt,
                                    bool previousWrong) override;
};

} // namespace passwords
