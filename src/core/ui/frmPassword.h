// The password dialog that guards every delete of stored data: "Continue" accepts the deletion
// password (compared without case), "Change Password" walks the steps of a change (current
// password, new password, the new one again). The callers read only whether it was accepted.
//
//     if (!frmPassword::Ask(window))   // modal; false: wrong password given up, empty, closed
//         return;
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmPassword : public QDialog {
    Q_OBJECT

public:
    explicit frmPassword(QWidget* parent = nullptr);

    // Shows the dialog modally; true when the right password was entered.
    static bool Ask(QWidget* parent);

    // True once the right password was entered ("PasswordAccepted"); only a new dialog lowers it.
    bool PasswordAccepted() const { return accepted_; }
    // 0 "Continue", 1 "Change Password" and the steps of a change (by the button's caption).
    void cmdPass_Click(int index);

    QLabel* lblPass = nullptr;
    QLineEdit* txtPass = nullptr;
    std::array<QPushButton*, 2> cmdPass{};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BackToRest();
    void Step(int prompt, int caption);

    QString newPassword_;
    bool accepted_ = false;
    bool inResize_ = false;
};
