#include "QtMasterPasswordPrompt.h"

#include "MasterPasswordDialog.h"

namespace passwords {

std::optional<SecureBytes> QtMasterPasswordPrompt::askExisting(QWidget* parent, const QString& file,
                                                               int attempt, bool previousWrong)
{
    MasterPasswordDialog dialog(MasterPasswordDialog::Mode::Unlock, file, parent);
    dialog.setAttempt(attempt, MasterPasswordTries, previousWrong);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.takePassword();
}

std::optional<SecureBytes> QtMasterPasswordPrompt::askNew(QWidget* parent, const QString& file)
{
    MasterPasswordDialog dialog(MasterPasswordDialog::Mode::Choose, file, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.takePassword();
}

std::optional<MasterPasswordPrompt::Change> QtMasterPasswordPrompt::askChange(QWidget* parent,
                                                                              const QString& file,
                                                                              int attempt,
                                                                              bool previousWrong)
{
    MasterPasswordDialog dialog(MasterPasswordDialog::Mode::Change, file, parent);
    if (previousWrong) {
        dialog.setWrongCurrent(attempt, MasterPasswordTries);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    Change change{dialog.takeCurrent(), dialog.takePassword()};
    return change;
}

} // namespace passwords
