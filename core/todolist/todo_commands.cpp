#include "core/todolist/todo_commands.h"

#include <algorithm>

namespace rvtodolist {

namespace {

struct Entry {
    TodoCommand command;
    TodoButton button;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {TodoCommand::ShowDocument, {"&Vis dok.", "", ""}},
        {TodoCommand::NewDocument, {"&Ny", "Nytt dokument", ""}},
        {TodoCommand::OpenDocument, {"Å&pne", "", ""}},
        {TodoCommand::DocumentDone, {"D&ok OK", "Sjekke ut ferdige dokumenter", ""}},
        {TodoCommand::DocumentDeadline, {"&Frist OK", "Sjekk ut frist på dokumentet", ""}},
        {TodoCommand::CopyDocument, {"&Kopier", "", ""}},
        {TodoCommand::PrintDocument, {"Sk&riv ut", "", ""}},
        {TodoCommand::MailDocument, {"S&end", "", ""}},
        {TodoCommand::SendNotice, {"Send &til", "Send dokumentet internt", ""}},
        {TodoCommand::NumberDocument,
         {"&Gi nr", "Tildel dokumentet et nummer, og lås\ndokumentinformasjon/sperr slettemulighet", ""}},
        {TodoCommand::DocumentTime, {"", "Registrere ny time via dokument", "~Time1.ico"}},
        {TodoCommand::DocumentReports, {"", "Oversikt", "~Print.ico"}},
        {TodoCommand::MarkTask, {"&Merk", "", "~tagx.ico"}},
        {TodoCommand::NewTask, {"&Ny", "", ""}},
        {TodoCommand::OpenTask, {"Å&pne", "", ""}},
        {TodoCommand::TaskDone, {"&Utført", "Sjekk ut oppgave for utført", ""}},
        {TodoCommand::TaskEvaluated, {"&Evaluert", "Sjekk ut oppgave for evaluert", ""}},
        {TodoCommand::PrintTask, {"Sk&riv ut", "", ""}},
        {TodoCommand::TaskTime, {"", "Registrere ny time via oppgave", "~Time1.ico"}},
        {TodoCommand::TaskOverview, {"", "Oversikt", "~Print.ico"}},
        {TodoCommand::OpenAssignment, {"Å&pne", "", ""}},
        {TodoCommand::AssignmentDone, {"&Utført", "Sjekke ut frist for utført", ""}},
        {TodoCommand::AssignmentMethodology, {"", "Tilhørende metodikker", "~Metodikk.ico"}},
        {TodoCommand::AssignmentTasks, {"", "Tilhørende oppgaver", "~Oppgave.ico"}},
    };
    return all;
}

}  // namespace

const TodoButton& button(TodoCommand command) {
    for (const auto& e : entries())
        if (e.command == command) return e.button;
    return entries().front().button;
}

const std::vector<TodoCommand>& allCommands() {
    static const std::vector<TodoCommand> all = [] {
        std::vector<TodoCommand> v;
        for (const auto& e : entries()) v.push_back(e.command);
        return v;
    }();
    return all;
}

bool isMarked(const TodoSelection& selection, const rv::Dec& task) {
    return std::find(selection.marked.begin(), selection.marked.end(), task) != selection.marked.end();
}

std::string markCaption(const TodoSelection& selection) {
    if (selection.marked.empty()) return "&Merk";
    return "&Merk (" + std::to_string(selection.marked.size()) + ")";
}

std::string markIcon(const TodoSelection& selection) {
    return selection.task != 0 && isMarked(selection, selection.task) ? "~untagx.ico" : "~tagx.ico";
}

TodoAvailability availability(TodoCommand, const TodoSelection&) { return {}; }

TodoAfter run(TodoCommand, TodoSelection&) { return {}; }

}  // namespace rvtodolist
