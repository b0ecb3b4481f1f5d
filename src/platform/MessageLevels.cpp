/*
 * Counts nested message runs by the lifetime of NestedMessages objects, and calls one hook, if
 * set, as a Modal run ends.
 */
#include "platform/MessageLevels.h"

namespace platform {

namespace {

int g_messageLevel = 0;
int g_modalLevel = 0;
bool g_ending = false;

std::function<void()> &modalClosedHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

int messageLevel()
{
    return g_messageLevel;
}

int modalLevel()
{
    return g_modalLevel;
}

NestedMessages::NestedMessages(Kind kind) : m_kind(kind)
{
    ++g_messageLevel;
    if (m_kind == Modal)
        ++g_modalLevel;
}

NestedMessages::~NestedMessages()
{
    --g_messageLevel;
    if (m_kind == Modal) {
        // Lowered before the hook runs, so when the only open box closes the hook reads
        // modalLevel() as 0.
        --g_modalLevel;
        if (modalClosedHook())
            modalClosedHook()();
    }
}

void setModalClosedHook(std::function<void()> hook)
{
    // Replaces the earlier hook; an empty one stops the calls.
    modalClosedHook() = std::move(hook);
}

bool programEnding()
{
    return g_ending;
}

void setProgramEnding(bool ending)
{
    g_ending = ending;
}

} // namespace platform
