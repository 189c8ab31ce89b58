#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace tarnwell {

class TDataConvertController;
class TSessionManager;
class TTaskSession;

// The ordered page controllers of one wizard, driven together.
class TConvertSessionFormMapper {
public:
    void Add(TDataConvertController* controller) { controllers_.push_back(controller); }
    // Option blocks to pages, in order.
    void LoadSessionOptions();
    // Pages to option blocks, in order.
    void SaveSessionOptions();
    // Every page accepts its input; stops at the first that does not.
    bool IsValid();

private:
    std::vector<TDataConvertController*> controllers_;
};

// Saving and loading the session of one wizard, and the question before it closes.
class TConvertSessionSaveLoadAgent {
public:
    TConvertSessionSaveLoadAgent(TConvertSessionFormMapper& mapper, TTaskSession& session,
                                 TSessionManager& sessions)
        : mapper_(mapper), session_(session), sessions_(sessions) {}

    // May the wizard close: the pages are saved into the session; a changed session the user
    // wants saved is saved when the pages are valid (a cancelled save dialog still closes).
    bool CloseQuery(QWidget* parent);
    // Validates, saves the pages into the session and shows the save dialog; whether the file
    // exists afterwards.
    bool Save(QWidget* parent);
    // The file into the session, then into the pages.
    void Load(const QString& fileName);

private:
    TConvertSessionFormMapper& mapper_;
    TTaskSession& session_;
    TSessionManager& sessions_;
};

} // namespace tarnwell
