"""vandrel.exe under Wine: a Convert of the sample (the Enter key) fills the log box with what vandrel-cli.exe
prints, then its missing-file lines; the bar ends full, the status says "ready"; the paths are
remembered in the registry and shown at the next start; a second Convert during a run does
nothing; Exit during a run ends the program at once; Escape ends it too. The destination list is
the engine's, greys out the output for the default Thunderbird profile, and is remembered, as
the number older versions stored still is, and a mail account by its address.

Usage: dialog_check.py VANDREL_EXE VANDREL_CLI_EXE DIALOG_REMOTE_EXE SAMPLE_EXPORT CHOICES_HEADER"""
import os
import re
import subprocess
import sys
import tempfile

from wine_tools import lines, registry_values, run, windows_path

LOG, STATUS, PROGRESS, INPUT, OUTPUT, CONVERT, EXIT = 1001, 1006, 1005, 1000, 1003, 1, 2
SET_OUTPUT, DESTINATION = 1004, 1008
KEY = r"HKEY_LOCAL_MACHINE\Software\ZQ\Vandrel"
USER_KEY = r"HKEY_CURRENT_USER\Software\ZQ\Vandrel"


class Dialog:
    started = []

    def __init__(self, exe, remote, env=None):
        """Starts the program, with the environment given or this one."""
        self.remote = remote
        _, _, status = run(remote, "caption", check=False)
        expect(status != 0, "another Vandrel dialog is open: close it first")
        self.process = subprocess.Popen(["wine", exe], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        env=env)
        Dialog.started.append(self.process)
        self.call("wait", "30000")

    def call(self, *args):
        return run(self.remote, *args)[0]

    def text(self, control):
        return self.call("get", str(control))

    def wait_for_status(self, wanted, limit=120):
        """Polls the status line, up to a limit that only a hang reaches."""
        for _ in range(limit * 10):
            status = self.text(STATUS)
            if status in wanted:
                return status
            subprocess.run(["sleep", "0.1"])
        raise AssertionError(f"status stayed {status!r}, not {wanted}")

    def entries(self):
        return lines(self.call("entries", str(DESTINATION)))

    def selected(self):
        return int(self.call("selected", str(DESTINATION)))

    def pick(self, index):
        self.call("pick", str(DESTINATION), str(index))

    def output_enabled(self):
        """Whether the output edit and "Set Output" take input, as a pair of booleans."""
        return tuple(self.call("enabled", str(control)).strip() == "1"
                     for control in (OUTPUT, SET_OUTPUT))

    def exit(self, control=EXIT):
        self.call("post", str(control))
        self.process.wait(timeout=30)

    def press(self, key):
        """A key pressed as a user presses it: xdotool clicks the window's blank margin to give
        it the focus (events sent to a window directly are ignored), then types."""
        window = subprocess.run(["xdotool", "search", "--name", "^Vandrel "], check=True,
                                capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "mousemove", "--window", window, "3", "3", "click", "1"],
                       check=True)
        subprocess.run(["xdotool", "key", key], check=True)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def masked(path):
    """A file's bytes with the generated boundary digits masked."""
    with open(path, "rb") as written:
        return re.sub(rb"__=_Part_Boundary_\d{3}_\d{6}\.\d{6}", b"BOUNDARY", written.read())


def table_choices(header):
    """The destinations as the engine lists them, in order: (key, label, place kind)."""
    with open(header, encoding="utf-8") as source:
        text = source.read()
    # The label is marked for the catalog: TrNoop("...").
    return re.findall(r'\{DestinationKind::k\w+,\s*"([^"]*)",\s*(?:TrNoop\()?"([^"]*)"\)?,'
                      r'\s*PlaceKind::k(\w+)\}', text)


def registry(*settings):
    """Runs reg.exe on each place the settings may live; what is not there is no failure."""
    for key, view in ((KEY, "/reg:32"), (KEY, "/reg:64"), (USER_KEY, "/reg:64")):
        for args in settings:
            subprocess.run(["wine", "reg", args[0], key, *args[1:], "/f", view],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stored_values():
    stored = registry_values(KEY)
    stored.update(registry_values(USER_KEY))
    return stored


def main():
    exe, cli, remote, sample, header = sys.argv[1:6]
    choices = table_choices(header)
    expect(len(choices) >= 3, f"the destinations read from {header}: {choices}")
    for key in (KEY, USER_KEY):
        for view in ("/reg:32", "/reg:64"):
            subprocess.run(["wine", "reg", "delete", key, "/f", view], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        with tempfile.TemporaryDirectory(prefix="vandrel-dialog-") as work:
            check(exe, cli, remote, sample, work, choices)
            destinations(exe, remote, sample, work, choices)
    finally:
        for process in Dialog.started:
            if process.poll() is None:
                process.kill()
    print("dialog check passed")


def check(exe, cli, remote, sample, work, choices):
    # Names outside ASCII, and outside Windows-1252, on the way.
    out_dir = os.path.join(work, "Entwürfe Ωμέγα")
    os.makedirs(os.path.join(out_dir, "cli"))
    output = windows_path(os.path.join(out_dir, "mail.mbx"))
    cli_output = windows_path(os.path.join(out_dir, "cli", "mail.mbx"))

    # What the command line prints for the same run.
    stdout, stderr, _ = run(cli, "convert", "-q", windows_path(sample), output)
    expected = lines(stdout) + lines(stderr)
    cli_files = sorted(os.listdir(out_dir))
    for name in os.listdir(out_dir):
        if name != "cli":
            os.rename(os.path.join(out_dir, name), os.path.join(out_dir, "cli", name))

    dialog = Dialog(exe, remote)
    expect(dialog.call("caption").startswith("Vandrel "), "the caption names the program")
    expect(dialog.text(INPUT) == "" and dialog.text(OUTPUT) == "", "a first start shows no paths")
    choose_each(dialog, choices)
    dialog.call("set", str(INPUT), windows_path(sample))
    dialog.call("set", str(OUTPUT), output)
    dialog.press("Return")  # "Convert" is the default button
    dialog.wait_for_status({"ready", "failed: see the log"})
    # The missing files follow the run's last line once the dialog has seen the run end.
    for _ in range(100):
        log = lines(dialog.text(LOG))
        if len(log) >= len(expected):
            break
        subprocess.run(["sleep", "0.1"])
    expect(log == expected, f"log box:\n{log}\nvandrel-cli:\n{expected}")
    expect(dialog.text(STATUS) == "ready", "the status line ends on ready")
    position, low, high = map(int, dialog.call("progress", str(PROGRESS)).split())
    expect(high > 0 and position == high and low == 0, f"the bar ends full: {position}/{high}")
    expect(sorted(os.listdir(out_dir)) == cli_files, f"files: {sorted(os.listdir(out_dir))}")
    for name in cli_files:
        if name != "cli":
            expect(masked(os.path.join(out_dir, name)) == masked(os.path.join(out_dir, "cli", name)),
                   f"{name} differs from vandrel-cli's")
    dialog.press("Escape")
    expect(dialog.process.wait(timeout=30) == 0, "Escape ends the program")

    stored = stored_values()
    expect(stored.get("MRU_MailboxInputFile") == windows_path(sample), f"registry: {stored}")
    expect(stored.get("MRU_MailboxOutputFile") == output, f"registry: {stored}")
    expect(stored.get("MRU_Destination") == "mbox", f"registry: {stored}")
    expect(stored.get("MRU_OutputToThunderbird") == "dword:00000000", f"registry: {stored}")

    dialog = Dialog(exe, remote)
    expect(dialog.text(INPUT) == windows_path(sample), "the next start shows the input")
    expect(dialog.text(OUTPUT) == output, "the next start shows the output")
    held_run(dialog, remote, sample, out_dir)


def choose_each(dialog, choices):
    """The list holds the engine's labels in its order, the first chosen at a first start; the
    output and its button are greyed out for the choice that needs no place."""
    expect(dialog.entries() == [label for _, label, _ in choices], f"entries: {dialog.entries()}")
    expect(dialog.selected() == 0, "a first start shows the first choice")
    for index, (key, _, place) in enumerate(choices):
        dialog.pick(index)
        needs_place = place != "DefaultProfile"
        expect(dialog.output_enabled() == (needs_place, needs_place),
               f"{key}: output enabled {dialog.output_enabled()}")
    dialog.pick(0)


def destinations(exe, remote, sample, work, choices):
    """A run into a Maildir is remembered as such, with the number older versions read; with
    only that number stored, as older versions left it, the next start shows Thunderbird."""
    keys = [key for key, _, _ in choices]
    maildir = os.path.join(work, "Maildir")
    os.makedirs(maildir)
    dialog = Dialog(exe, remote)
    dialog.pick(keys.index("maildir"))
    dialog.call("set", str(INPUT), windows_path(sample))
    dialog.call("set", str(OUTPUT), windows_path(maildir))
    dialog.call("click", str(CONVERT))
    dialog.wait_for_status({"ready", "failed: see the log"})
    dialog.exit()
    stored = stored_values()
    expect(stored.get("MRU_Destination") == "maildir", f"registry: {stored}")
    expect(stored.get("MRU_OutputToThunderbird") == "dword:00000000", f"registry: {stored}")
    expect(stored.get("MRU_MailboxOutputFile") == windows_path(maildir), f"registry: {stored}")

    dialog = Dialog(exe, remote)
    expect(dialog.selected() == keys.index("maildir"), "the next start shows the Maildir")
    expect(dialog.text(OUTPUT) == windows_path(maildir), "the next start shows its folder")
    expect(dialog.output_enabled() == (True, True), "a Maildir needs its folder")
    dialog.exit()

    # A mail account comes back by its address; one that does not read back shows nothing.
    for stored, shown in (("imap://ann@mail.example.org:1143/Old", "imap://ann@mail.example.org:1143/Old"),
                          ("imaps://ann:secret@mail.example.org", "")):
        registry(["add", "/v", "MRU_Destination", "/t", "REG_SZ", "/d", "imap"],
                 ["add", "/v", "MRU_MailboxOutputFile", "/t", "REG_SZ", "/d", stored])
        dialog = Dialog(exe, remote)
        expect(dialog.selected() == keys.index("imap"), "the next start shows the mail account")
        expect(dialog.text(OUTPUT) == shown, f"the account's address: {dialog.text(OUTPUT)!r}")
        expect(dialog.output_enabled() == (True, True), "an account is asked for by its button")
        dialog.pick(keys.index("maildir"))
        expect(dialog.text(OUTPUT) == "", "the address is no Maildir's folder")
        dialog.exit()

    registry(["delete", "/v", "MRU_Destination"],
             ["add", "/v", "MRU_OutputToThunderbird", "/t", "REG_DWORD", "/d", "1"])
    dialog = Dialog(exe, remote)
    expect(dialog.selected() == keys.index("thunderbird"), "an older version's number is read")
    expect(dialog.output_enabled() == (False, False), "the default profile needs no path")
    dialog.exit()


def held_run(dialog, remote, sample, out_dir):
    """A run held in its reading: Convert again does nothing; Exit stops the run, waits for it
    and ends the program, leaving the files of the run before as they were."""
    pipe = r"\\.\pipe\vandrel-dialog-check-%d" % os.getpid()
    holder = subprocess.Popen(["wine", remote, "hold-pipe", pipe, windows_path(sample)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    try:
        expect(holder.stdout.readline().strip() == b"listening", "the pipe is there")
        dialog.call("set", str(INPUT), pipe)
        dialog.call("click", str(CONVERT))
        expect(holder.stdout.readline().strip() == b"holding", "the run reads the pipe")
        dialog.call("click", str(CONVERT))
        log = lines(dialog.text(LOG))
        expect(log.count("loading input file") == 1, f"a second Convert started nothing: {log}")
        before = mail_files(out_dir)
        dialog.call("post", str(EXIT))
        dialog.wait_for_status({"stopping"})
        expect(dialog.process.poll() is None, "the program waits for the run it stopped")
    finally:
        holder.stdin.close()
        holder.wait(timeout=30)
    expect(dialog.process.wait(timeout=60) == 0, "Exit ends the program once the run stopped")
    left = [name for name in os.listdir(out_dir) if ".vandrel-" in name]
    expect(not left, f"the stopped run left {left}")
    after = mail_files(out_dir)
    changed = sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))
    expect(not changed, f"the stopped run changed {changed}")


def mail_files(folder):
    """The converted folders, by name, with the generated boundaries masked."""
    return {name: masked(os.path.join(folder, name)) for name in os.listdir(folder)
            if name.endswith(".mbx")}


if __name__ == "__main__":
    main()
