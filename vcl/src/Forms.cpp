// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <vcl/Forms.h>

#include "Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

TApplication* Application = nullptr;

// The top-level window of a form; its area is the form's client area. Its own
// meta class lets assistive technology be told a main window from a dialog.
class FormWindow : public QDialog {
    Q_OBJECT
public:
    explicit FormWindow(TForm* form) : QDialog(nullptr), form_(form) { detail::InstallAccessibleFactory(); }

protected:
    // A form has no Escape or Enter binding of its own, unlike a dialog.
    void keyPressEvent(QKeyEvent* e) override { QWidget::keyPressEvent(e); }
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        form_->Realign();
    }
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        form_->ApplyHeight();
        // A form opens with the focus on the first control of its keyboard
        // order (the Info dialog's Esci), so a key pressed at once reaches
        // it, before the window system has made the window the active one.
        if (!focusWidget()) focusNextPrevChild(true);
    }
    // The window system may add its frame only once the window is mapped,
    // and a window manager gives back a window it held in full screen or
    // maximised by moving it to its place again.
    void moveEvent(QMoveEvent* e) override {
        QDialog::moveEvent(e);
        form_->ApplyHeight();
    }
    // A form keeps its size. Qt's own title bar on Wayland offers a maximise
    // button whatever the window's flags say, and a click on it asks for the
    // maximised state: it is taken back at once.
    void changeEvent(QEvent* e) override {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
            QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
    }
    void closeEvent(QCloseEvent* e) override {
        QDialog::closeEvent(e);
        if (e->isAccepted() && Application && Application->MainForm() == form_) QCoreApplication::quit();
    }

private:
    TForm* form_;
};

// ------------------------------------------------------------------ TForm

TForm::TForm(TComponent*, const std::string& name, TBorderStyle border) : window_(new FormWindow(this)) {
    window_->setObjectName(QString::fromStdString(name));
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    flags |= border == bsToolWindow ? Qt::Tool : Qt::Window;
    window_->setWindowFlags(flags);
    window_->setSizeGripEnabled(false);
    window_->setFont(TApplication::DefaultFont());
    window_->setAutoFillBackground(true);
}

TForm::~TForm() {
    // Widgets go first, while their controls still exist to be detached.
    delete window_;
    controls_.clear();
}

QWidget* TForm::Widget() const { return window_; }
QWidget* TForm::ClientArea() const { return window_; }
std::string TForm::Name() const { return window_->objectName().toStdString(); }
std::string TForm::Caption() const { return window_->windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& caption) { window_->setWindowTitle(QString::fromStdString(caption)); }

int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

void TForm::SetClientSize(int width, int height) {
    outerHeight_ = -1;
    window_->setFixedSize(width, height);
}

int TForm::Height() const {
    if (outerHeight_ >= 0) return outerHeight_;
    return window_->frameGeometry().height();
}

void TForm::SetHeight(int outerHeight) {
    outerHeight_ = outerHeight;
    ApplyHeight();
}

void TForm::ApplyHeight() {
    if (outerHeight_ < 0) return;
    // A window manager may maximise the window or fill the screen with it
    // although neither is offered. Until it gives the window back, the
    // geometry is the manager's: a size asked for meanwhile would become the
    // place and size it restores. The width, fixed otherwise, tells where the
    // new geometry arrives before the new state.
    if (window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen) ||
        window_->width() != window_->minimumWidth())
        return;
    // Before the window is mapped, and on window systems without decoration,
    // the frame adds nothing and the client area takes the whole height. A
    // manager that takes its frame away for full screen may put the window
    // back before it says that the frame is back: a frame that reads as none
    // once the window had one is still the one it had.
    int frame = window_->isVisible() ? window_->frameGeometry().height() - window_->geometry().height() : 0;
    if (frame > 0) frameHeight_ = frame;
    else frame = frameHeight_;
    const int client = std::max(0, outerHeight_ - frame);
    if (client != window_->height()) window_->setFixedSize(window_->width(), client);
}

void TForm::Realign() {
    int bottom = window_->height();
    for (const auto& c : controls_) {
        if (c->Align != TAlign::alBottom || c->Widget()->parentWidget() != window_) continue;
        bottom -= c->Height();
        c->SetBounds(0, bottom, window_->width(), c->Height());
    }
    for (const auto& c : controls_) {
        if (c->Align != TAlign::alClient || c->Widget()->parentWidget() != window_) continue;
        c->SetBounds(0, 0, window_->width(), bottom);
    }
}

// Centred on the screen (by its outer height) when first shown.
void TForm::CentreOnFirstShow() {
    if (std::exchange(shownOnce_, true)) return;
    if (QScreen* screen = window_->screen()) {
        const QRect area = screen->availableGeometry();
        window_->move(area.center() - QPoint(window_->width() / 2, Height() / 2));
    }
}

void TForm::Show() {
    ControlsShowing();
    CentreOnFirstShow();
    window_->show();
}

void TForm::ControlsShowing() {
    for (const auto& c : controls_) c->FormShowing();
}

void TForm::Close() { window_->close(); }

int TForm::ShowModal() {
    window_->setResult(2);  // the close box ends the display with "cancel"
    ControlsShowing();
    FollowOpeningWindow();
    CentreOnFirstShow();
    const int result = window_->exec();
    return result == QDialog::Rejected ? 2 : result;
}

void TForm::SetModalResult(int result) { window_->done(result); }

// The window a modal one opens over: the active one, or else, where the
// window system has made none active (a Wayland compositor gives a window
// the keyboard only when it likes), the one form window on screen.
namespace {
QWidget* OpeningWindow(QWidget* except) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != except) return active;
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == except || !w->isVisible() || !qobject_cast<FormWindow*>(w)) continue;
        if (shown) return nullptr;
        shown = w;
    }
    return shown;
}
}  // namespace

// A modal form is transient for the window it was opened from (the main
// form, or else the active window): window managers keep it above that
// window and minimise and restore the two together, so minimising it never
// leaves the blocked window on screen with the form out of sight.
void TForm::FollowOpeningWindow() {
    QWidget* opener = Application && Application->MainForm() ? Application->MainForm()->Widget() : nullptr;
    if (!opener || opener == window_ || !opener->isVisible()) opener = OpeningWindow(window_);
    if (!opener) return;
    window_->winId();  // the native window, to carry the link
    window_->windowHandle()->setTransientParent(opener->windowHandle());
}

TControl* TForm::FindControl(const std::string& name) const {
    for (const auto& c : controls_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

void TForm::ArrangeStacking() {
    std::map<QWidget*, std::pair<std::vector<TControl*>, std::vector<TControl*>>> byParent;
    std::vector<QWidget*> parents;
    for (const auto& c : controls_) {
        QWidget* parent = c->Widget()->parentWidget();
        if (!byParent.count(parent)) parents.push_back(parent);
        auto& [graphic, windowed] = byParent[parent];
        (c->IsWindowed() ? windowed : graphic).push_back(c.get());
    }
    for (QWidget* parent : parents) {
        auto& [graphic, windowed] = byParent[parent];
        for (TControl* c : graphic) c->Widget()->raise();
        for (TControl* c : windowed) c->Widget()->raise();
    }
}

void TForm::SetTabOrder(std::initializer_list<TControl*> order) {
    TControl* previous = nullptr;
    for (TControl* c : order) {
        if (previous) QWidget::setTabOrder(previous->Widget(), c->Widget());
        previous = c;
    }
}

void TForm::Created() {
    if (OnCreate) Guarded([&] { OnCreate(this); });
}

// ------------------------------------------------------------------ TApplication

namespace {

const char* const kProgramName = "velorata";

// What Qt logs while the application object opens the display, held back
// until it is known whether a display could be opened at all.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};
std::vector<HeldMessage> heldMessages;
std::mutex heldMessagesLock;  // Qt may log from a thread it starts meanwhile

// The descriptor of the user's standard error while the display is opened.
int userStandardError = STDERR_FILENO;

// Libraries under Qt's platform plugins write to standard error themselves,
// past Qt's message handler (libwayland: "error: XDG_RUNTIME_DIR is invalid
// or not set in the environment."). While the display is opened, descriptor
// 2 goes to an anonymous file; the user sees what it got only once a display
// is open, and the one line of the failure alone otherwise.
class StandardErrorHeld {
public:
    StandardErrorHeld() {
        held_ = memfd_create("velorata-stderr", MFD_CLOEXEC);
        if (held_ < 0) return;
        // A standard descriptor closed: the new file took its number (that
        // of standard error, copied onto itself, would never end). The
        // descriptor is left closed and nothing held back.
        if (held_ <= STDERR_FILENO) {
            close(held_);
            held_ = -1;
            return;
        }
        std::fflush(stderr);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
            Close();
            return;
        }
        userStandardError = saved_;
    }
    ~StandardErrorHeld() {
        if (saved_ < 0) {
            Close();
            return;
        }
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        userStandardError = STDERR_FILENO;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = pread(held_, buffer, sizeof buffer, at);
            if (got <= 0) break;
            at += got;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = write(STDERR_FILENO, buffer + done, size_t(got - done));
                if (put <= 0) break;
                done += put;
            }
        }
        Close();
    }
    StandardErrorHeld(const StandardErrorHeld&) = delete;
    StandardErrorHeld& operator=(const StandardErrorHeld&) = delete;

private:
    void Close() {
        if (saved_ >= 0) close(saved_);
        if (held_ >= 0) close(held_);
        saved_ = held_ = -1;
    }
    int held_ = -1, saved_ = -1;
};

// Qt's one fatal error while the application object comes up is that no
// platform could open a display. Instead of its advice to reinstall and an
// abort, the user reads what to set, and the program ends with code 1.
void HoldWhileOpeningDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::string line = std::string(kProgramName) +
                           " needs a graphical display: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)";
        std::string tried;
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            if (const char* value = std::getenv(variable); value && *value)
                tried += std::string(" ") + variable + "=" + value;
        if (!tried.empty()) line += "; none could be opened with" + tried;
        dprintf(userStandardError, "%s\n", line.c_str());
        std::_Exit(1);
    }
    const std::lock_guard<std::mutex> hold(heldMessagesLock);
    heldMessages.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                            context.category ? context.category : "", context.line, text});
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
    if (!QApplication::instance()) {
        {
            const StandardErrorHeld standardError;
            const QtMessageHandler previous = qInstallMessageHandler(HoldWhileOpeningDisplay);
            qt_ = std::make_unique<QApplication>(argc, argv);
            qInstallMessageHandler(previous);
        }
        std::vector<HeldMessage> held;
        {
            const std::lock_guard<std::mutex> hold(heldMessagesLock);
            held = std::exchange(heldMessages, {});
        }
        for (const HeldMessage& m : held) {
            const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str());
            qt_message_output(m.type, context, m.text);
        }
    }
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    Application = this;
    SetErrorDisplay([this](const std::string& message) { ShowException(message); });
}

TApplication::~TApplication() {
    forms_.clear();
    if (Application == this) {
        Application = nullptr;
        SetErrorDisplay(nullptr);
    }
}

void TApplication::Initialize() {
    // The classic look the forms were laid out for.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Every form sets the forms' font on its window. As the application's
    // font it is also the one of the text layouts Qt makes inside an editor
    // before the editor takes its window's font, which would otherwise load
    // the platform's face besides. The error display keeps the platform's,
    // also where a message box measures its title for its width: with the
    // font of that class name.
    // (Setting the application's font drops those of class names: first.)
    // Every property of it counts, or those it leaves unset (letter spacing)
    // would come from the application's.
    messageFont_ = QApplication::font();
    messageFont_.setResolveMask(QFont::AllPropertiesResolved);
    QApplication::setFont(DefaultFont());
    QApplication::setFont(messageFont_, "QMdiSubWindowTitleBar");
}

// The title captions the error display. It is not Qt's application display
// name, which the window system would append to every other window's caption.
void TApplication::SetTitle(const std::string& title) { title_ = title; }

int TApplication::Run() {
    if (!mainForm_) return 0;
    mainForm_->Show();
    QApplication::exec();
    return 0;
}

void TApplication::ShowException(const std::string& message) noexcept {
    try {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                        QString::fromStdString(message) + QLatin1Char('.'), QMessageBox::Ok,
                        OpeningWindow(nullptr));
        box.setObjectName(QStringLiteral("ErrorDisplay"));
        box.setFont(messageFont_);
        box.exec();
    } catch (...) {
        // Nothing may escape into the event loop; the error has no other outlet.
    }
}

QFont TApplication::DefaultFont() {
    static const QFont font = [] {
        QFont f;
        f.setFamily(InstalledFamily({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                     QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")}));
        f.setPixelSize(11);  // 8 points at 96 dpi
        f.setStyleHint(QFont::SansSerif);
        // The forms were laid out for a bitmap face about 5% narrower than its
        // outline stand-ins; tightening them keeps every caption inside its
        // control and off its neighbours.
        if (QFontInfo(f).family() != QLatin1String("MS Sans Serif")) f.setLetterSpacing(QFont::PercentageSpacing, 95);
        return f;
    }();
    return font;
}

QStringList TApplication::InstalledFamilies(const QStringList& families) {
    // QFontDatabase::hasFamily would also run a fontconfig substitution for
    // each name, as costly as the search this saves.
    const QStringList known = QFontDatabase::families();
    QStringList installed;
    for (const QString& family : families)
        if (known.contains(family, Qt::CaseInsensitive)) installed << family;
    return installed.isEmpty() ? families : installed;
}

QString TApplication::InstalledFamily(const QStringList& families) {
    const QStringList installed = InstalledFamilies(families);
    return installed.isEmpty() ? QString() : installed.first();
}

}  // namespace vcl

#include "Forms.moc"
