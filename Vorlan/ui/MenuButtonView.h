#pragma once

#include <QPushButton>
#include <QString>
#include <functional>

namespace vorlan::ui {

// One main-menu button: a bordered push button whose label, a symbol and the title at 15 px,
// sits centred in an area at least 150 wide. A disabled button is drawn dimmed and takes no
// clicks.
class MenuButtonView : public QPushButton {
    Q_OBJECT

  public:
    MenuButtonView(const QString& title, const QString& icon, std::function<void()> action,
                   bool disabled, QWidget* parent = nullptr);

    static constexpr int kLabelWidth = 150;
    static constexpr int kLabelTextSize = 15;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    std::function<void()> action_;
};

}  // namespace vorlan::ui
