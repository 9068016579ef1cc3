#pragma once
// TfmBase: the frame and services every window of the program shares.
//
//   NAV        the record navigator; a derived window picks its buttons and drops its own
//              command buttons on it
//   panTitle   panProgID (left) | panMsg, the status line | panDBMode, the data mode
//   panMain    the derived window's client area
//
// A derived window builds its controls into panMain in its constructor. The creation steps that
// need those controls (linking the style set, read-only mode) and the start-up of a launched
// program (log trimming, error log, start line, launcher channel) run once, when the window is
// first shown, or earlier through FinishCreation().
//
// Keys: the window's actions with shortcuts take their keys first (Qt's shortcut map), then the
// navigator's hot keys, then the focused control. An action that should not take its key must
// carry no shortcut.

#include <QMainWindow>
#include <QString>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/message_captions.h"
#include "components/navigator_types.h"
#include "data/server_params.h"
#include "frame/action_log.h"
#include "frame/data_services.h"
#include "frame/program_params.h"

class QLabel;
class QTimer;

namespace zuli::components {
class THCoreNavigator;
class TStyleSet;
}  // namespace zuli::components

namespace zuli::frame {

class LauncherChannel;
class TSharedMemory;
enum class LauncherCommand;

class TfmBase : public QMainWindow {
    Q_OBJECT
  public:
    // Throws SharedMemoryError when the launcher's block cannot be had.
    explicit TfmBase(ProgramParams params, QWidget* parent = nullptr);
    // Logs the end of a launched program; releases the style set and the shared block.
    ~TfmBase() override;

    // The frame, owned by the window.
    components::THCoreNavigator* NAV = nullptr;
    QWidget* panTitle = nullptr;
    QLabel* panProgID = nullptr;
    QLabel* panMsg = nullptr;
    QLabel* panDBMode = nullptr;
    QWidget* panMain = nullptr;
    QTimer* TimerBeDisConn = nullptr;

    // The status line; repainted at once.
    void ShowStatus(const QString& text);
    // A beep and the error box.
    void ErrorBox(const QString& text,
                  components::MessageButtons buttons = {components::MessageButton::mbOK});
    components::ModalResult InfoBox(const QString& text, components::MessageButtons buttons = {
                                                             components::MessageButton::mbOK});
    components::ModalResult ConfirmBox(const QString& text, components::MessageButtons buttons = {
                                                                components::MessageButton::mbOK});

    const ProgramParams& Params() const { return params_; }
    bool ReadOnly() const { return params_.ReadOnly(); }
    bool TestMode() const { return params_.TestMode(); }
    // Parameter 6 for a launched program, else empty.
    const std::string& WindowClassName() const { return windowClassName_; }
    // The executable's date as "113/05/07"; empty when it cannot be read.
    const std::string& ProgramDate() const { return programDate_; }
    components::TStyleSet* StyleSet() const { return styleSet_; }
    const ActionLog& Log() const { return log_; }
    // The application servers (first window only; empty for the others).
    const std::vector<std::string>& ServerList() const { return servers_; }
    // The launcher's socket; empty unless launched and listening.
    QString LauncherSocketPath() const;
    TSharedMemory& SharedMemory() const { return *sharedMemory_; }

    // Runs the creation steps that need the derived window's controls; once only.
    void FinishCreation();
    // The same steps for controls made after them (a page made when first needed); nothing
    // before, since they then reach these controls too.
    void FinishControls(QWidget* under);

    // The window's cores and connections: the close question asks about every core, the idle
    // timer disconnects, the caption names the hosts that answered.
    WindowData& DataServices() { return *data_; }
    // Connects over the server list (each host tried goes to the launcher's block and channel),
    // or to the local database without one; read-only in read-only mode. Throws DbError.
    std::unique_ptr<data::ConnectionComponent> OpenDataConnection(
        data::ServerParams params, const std::filesystem::path& localDatabase);
    // The caption and the application's title with the hosts of the connections.
    void ShowConnectedServers();

  signals:
    // The user let the window end (a close that was not refused, the launcher's end): what it
    // kept for a crash can go.
    void ending();

  protected:
    // A command button of the navigator's row: text only, it takes no focus (so no field is
    // left by a click), and a click runs the command when there is one.
    QToolButton* CommandButton(const char* name, const char* caption,
                               std::function<void()> command);
    // Run once, the first time the window is activated, under the hourglass cursor.
    virtual void FirstActivate() {}
    // Before every navigator action (true) and when the idle timer fires (false); a window with
    // remote data connects and disconnects here.
    virtual void SetConnTorF(bool connect);
    // In read-only mode: a control whose query condition takes part in a query becomes InQuery
    // during query entry (the core-linked edits whose condition is not ignored).
    virtual bool TakesQueryCondition(QObject* control) const;
    // The launcher's word 4.
    virtual void Realign();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Closing asks "資料尚未儲存,確定結束？" first: the navigator's data core holds unsaved
    // changes; a window without one may have work of its own.
    virtual bool hasUnsavedChanges() const;

  private:
    void startLaunched();
    void runLauncherCommand(LauncherCommand command);
    void restartIdleTimer();
    bool hasActiveCore() const;
    void setStyledControlTypes(QObject* under, bool query);
    void linkControls(QObject* under);

    void navBeforeActive(components::TButtonID id, bool& canActive);
    void navAfterActive(components::TButtonID id);
    void navDone(components::TButtonID id);
    void navModeChange(components::TDBMode mode);
    void serverTried(const std::string& host);

    std::unique_ptr<TSharedMemory> sharedMemory_;
    ProgramParams params_;
    std::string windowClassName_;
    std::string programDate_;
    ActionLog log_;
    components::TStyleSet* styleSet_ = nullptr;
    std::vector<std::string> servers_;
    std::unique_ptr<WindowData> data_ = std::make_unique<WindowData>();
    QString caption_;  // without the hosts
    LauncherChannel* launcher_ = nullptr;
    bool created_ = false;
    bool activated_ = false;
    bool loggingErrors_ = false;
};

// A tool-bar button as wide as its caption and a little room, so that the whole row fits a
// 1024-pixel window.
void fitCommandButton(QToolButton* button, int height);

// The navigator buttons of a read-only window.
inline constexpr components::TVisibleButtons kReadOnlyButtons{
    components::tbbEnterQuery, components::tbbExecQuery, components::tbbPrior,
    components::tbbNext,       components::tbbCancel,    components::tbbClose};

inline constexpr int kIdleInterval = 600000;  // 10 minutes

}  // namespace zuli::frame
