// The application's consoles: the console window of each host and router
// element, made on its first opening and kept until its device goes.
#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_consolefactory.h"
#include "commands/c_hostcommands.h"
#include "commands/c_routercommands.h"
#include "console/c_consolebox.h"

using namespace application_impl;

C_Application::ElementConsole& C_Application::consoleRecord(const CWSElement& element)
{
    std::unique_ptr<ElementConsole>& record = consoles[element.number];
    if (!record) {
        record = std::make_unique<ElementConsole>(frontEnd);
        const C_TreeCommandDlg* t = &trees;
        const int kind = element.kind == KIND_ROUTER ? C_ConsoleDlg::ROUTER_KIND : C_ConsoleDlg::HOST_KIND;
        const std::uint32_t number = element.number;
        record->dlg = std::make_unique<C_ConsoleDlg>(kind, [this, t, number](int k) {
            std::unique_ptr<CConsoleBox> box = makeConsoleBox(k, *t);
            // A router opened from a document greets with its saved hostname.
            const CWSElement* e = doc.findElement(number);
            if (box && e && e->kind == KIND_ROUTER && !e->settings.router.hostname.empty())
                box->setOpeningPrompt(e->settings.router.hostname + ">");
            if (box) {
                // Typing reaches the model only as commands: each is an input
                // of the session, run again for the element of that number.
                const bool router = k == C_ConsoleDlg::ROUTER_KIND;
                box->setCommandRunner([this, number, router](const ConsoleCommand& command) {
                    auto reply = std::make_shared<ConsoleReply>();
                    runInput([this, number, router, command, reply] {
                        *reply = runConsoleCommand(number, router, command);
                    });
                    return *reply;
                });
            }
            return box;
        });
    }
    return *record;
}

ConsoleReply C_Application::runConsoleCommand(std::uint32_t number, bool router, const ConsoleCommand& command)
{
    ConsoleReply reply;
    const CWSElement* element = doc.findElement(number);
    if (!element)
        return reply;
    // The commands run on the model for the element's device and answer
    // through its console channel, the element's console link.
    std::shared_ptr<ElementSlot> slot = element->slot;
    C_ConsoleLink& link = consoleRecord(*element).link;
    link.runAnswered([&] {
        C_Device* device = slot->device;
        if (router)
            reply = device ? runRouterCommand(*device, command) : runRouterCommandWithoutDevice(link, command);
        else if (device)
            runHostCommand(*device, command);
        else
            runHostCommandWithoutDevice(link, command);
    });
    // Configuration typed into the console is a change of the document, made
    // inside the command's input.
    if (reply.configChanged) {
        modified();
        if (onConsoleModified)
            onConsoleModified();
    }
    return reply;
}

C_ConsoleDlg* C_Application::openConsole(CWSElement& element)
{
    if (element.kind != KIND_HOST && element.kind != KIND_ROUTER)
        return nullptr;
    C_Device* device = nullptr;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] { device = slot->device; });
    if (!device)
        return nullptr;
    ElementConsole& record = consoleRecord(element);
    if (!record.dlg->windowCreated() && !makeConsoleBox(record.dlg->consoleKind(), trees))
        return nullptr;  // no console handler for this kind
    record.dlg->open(element.data.name);
    record.link.attach(record.dlg->box());
    return record.dlg.get();
}

void C_Application::dropConsoles()
{
    if (onConsoleGone)
        for (auto& [number, record] : consoles)
            onConsoleGone(number);
    consoles.clear();
}

C_ConsoleDlg* C_Application::consoleOf(const CWSElement& element)
{
    auto it = consoles.find(element.number);
    return it == consoles.end() ? nullptr : it->second->dlg.get();
}
