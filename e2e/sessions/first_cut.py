"""Session 1, a first cut: the first run's welcome sheet, then the start screen."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import driver  # noqa: E402


def steps(session):
    with session.step("the first run shows the welcome sheet"):
        session.start(ready="Start")
        session.node("push button", "Skip")
    with session.step("Skip leaves the start screen"):
        session.click(session.node("push button", "Skip"))
        session.gone("push button", "Skip")
        session.node("push button", "Square")
        session.screenshot("start-screen")


driver.run(steps)
