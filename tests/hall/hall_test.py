#!/usr/bin/env python3
"""The hall of fame attacked over HTTP. hall_test.py CASE KORVANE_HALL HALL_RECORDING

Each case starts its own korvane-hall on a free loopback port with a fresh SQLite file, or
on the PostgreSQL that run_postgres.sh started (HALL_TEST_POSTGRES, a database per case).
Valid games come from hall-recording: the headless run of one game with the ticket's seed.
Nothing waits a fixed time: every wait polls for its condition until a deadline.
"""
import atexit, bisect, calendar, http.client, json, os, re, resource, shlex, shutil, signal, socket, sqlite3, struct, subprocess, sys, tempfile, threading, time
import unicodedata, urllib.parse

CASE, HALL, RECORDER = sys.argv[1:4]
PG = os.environ.get("HALL_TEST_POSTGRES")  # postgresql://USER@127.0.0.1:PORT/
failures = []
HEADERS = threading.local()  # the last answer's headers, on each thread
# The per-client limits stay out of the way of cases about something else.
# The cases' one player key: every name they send scores under is held by it.
KEY = "5e" * 16
UNLIMITED = ["--tickets-per-minute", "1000000", "--open-tickets", "1000000",
             "--submissions-per-minute", "1000000", "--max-connections-per-address", "1000"]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def until(condition, seconds=10):
    """Polls condition until it holds or the deadline passes; its last value."""
    deadline = time.time() + seconds
    while True:
        value = condition()
        if value or time.time() > deadline:
            return value
        time.sleep(0.05)


class Hall:
    preexec = None  # run in the hall's process before it starts

    def __init__(self, tmp, name, *extra, limits=False, preexec=None):
        self.preexec = preexec
        self.tmp, self.name, self.extra = tmp, name, list(extra) + ([] if limits else UNLIMITED)
        self.extra += [] if "--live-only" in extra else ["--whole-recordings"]  # the old road
        self.db = os.path.join(tmp, name + ".sqlite")
        self.players = {}  # each live game's ticket, which its lines carry
        self.web = os.path.join(tmp, "web")
        os.makedirs(self.web, exist_ok=True)
        open(os.path.join(self.web, "index.html"), "w").write("<!DOCTYPE html><title>play</title>\n")
        if PG:
            self.db = PG + name
            subprocess.run(["psql", "-d", "postgres", "-qc", "CREATE DATABASE " + name], check=True)
        self.start()

    def start(self):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        self.port = s.getsockname()[1]
        s.close()
        self.logfile = os.path.join(self.tmp, self.name + ".log")
        self.log = open(self.logfile, "a")
        self.proc = subprocess.Popen([HALL, "--database", self.db, "--port", str(self.port),
                                      "--web", self.web] + self.extra,
                                     stdout=self.log, stderr=self.log, preexec_fn=self.preexec)
        atexit.register(lambda proc=self.proc: proc.poll() is None and proc.kill())  # a case that failed
        if not until(lambda: self.proc.poll() is not None or self.connects()):
            raise RuntimeError("korvane-hall did not start")

    def connects(self):
        try:
            socket.create_connection(("127.0.0.1", self.port), 0.2).close()
            return True
        except OSError:
            return False

    def stop(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)
        self.proc.wait(30)

    def request(self, method, path, body=None, timeout=30, headers={}, keyed=True):
        if keyed and path == "/api/scores" and isinstance(body, dict) and "key" not in body:
            body = dict(body, key=KEY)
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        c.request(method, path, body=json.dumps(body) if isinstance(body, dict) else body,
                  headers=headers)
        r = c.getresponse()
        data = r.read()
        c.close()
        kind = r.getheader("Content-Type", "")
        HEADERS.last = dict(r.getheaders())
        return r.status, json.loads(data) if kind.startswith("application/json") else data.decode()

    def lines(self, live, text, ticket=None):
        """A batch of a live game's lines, sent as its player (or as the bearer of ticket)."""
        auth = {"Authorization": "Bearer " + (ticket or self.players[live])}
        return self.request("POST", "/api/live/%s/lines" % live, text, headers=auth)

    def ticket(self, headers={}):
        status, t = self.request("POST", "/api/tickets", headers=headers)
        assert status == 201, t
        return t

    def submit(self, ticket, name, recording):
        return self.request("POST", "/api/scores",
                            {"ticket": ticket["ticket"], "name": name, "recording": recording})

    def scores(self, limit=1000, offset=0):
        return self.request("GET", "/api/scores?stars=0&all=1&limit=%d&offset=%d" % (limit, offset))[1]["scores"]

    def sql(self, statement):
        """Runs statement on the hall's database; its rows, each as "a|b"."""
        if PG:
            return subprocess.run(["psql", "-d", self.name, "-tAqc", statement], check=True,
                                  capture_output=True, text=True).stdout.splitlines()
        with sqlite3.connect(self.db) as db:
            return ["|".join(map(str, row)) for row in db.execute(statement).fetchall()]

    def raw(self, data, timeout=5):
        """Sends bytes on a connection of its own; what came back before it closed."""
        s = socket.create_connection(("127.0.0.1", self.port), timeout)
        try:
            s.sendall(data)
            answer = b""
            while True:
                part = s.recv(65536)
                if not part:
                    break
                answer += part
        except OSError:
            pass
        s.close()
        return answer.decode(errors="replace")


def recordings(games):
    """Recordings of (seed, frames, shots) games, made by one hall-recording run."""
    args = [str(v) for game in games for v in game]
    out = subprocess.run([RECORDER] + args, check=True, capture_output=True, text=True).stdout
    return out.split("----\n")


def recording(seed, frames=3200, shots=2):
    return recordings([(seed, frames, shots)])[0]


def refused(hall, rec, code, ticket=None, name="Ann"):
    status, answer = hall.submit(ticket or hall.ticket(), name, rec)
    check(400 <= status < 500 and answer.get("error") == code,
          "expected %s, got %d %s (%r)" % (code, status, answer, name))


def hostile(good, zero, seed):
    """Recordings the hall refuses, each with the code it answers."""
    def shift(m, by):
        return m[0].replace(m[1], str(int(m[1]) + by))
    lines = good.splitlines(True)
    expects = "".join(l for l in lines if l.startswith("expect"))
    body = "".join(l for l in lines if not l.startswith("expect"))
    return [
        (re.sub(r"at (\d+) click cmdStop", lambda m: shift(m, 9), good), "desync"),
        (re.sub(r"expect score (\d+)", lambda m: shift(m, 100), good), "desync"),
        (good.replace("seed %d" % seed, "seed %d" % (seed + 1)), "seed-mismatch"),
        (good.replace("click cmdStart\n", "click cmdStart\nset score 30000\n", 1), "malformed"),
        (re.sub(r"expect score.*\n", "", good), "malformed"),
        (good.replace("seed %d\n" % seed, ""), "malformed"),
        (expects + body + expects, "malformed"),  # checks before the game say nothing of it
        (zero, "no-score"),
        ("at 1 " + ";".join(["keyup 9"] * 120000) + "\n" + good, "malformed"),  # 960 KB
        (good + "#" * 300 + "\n", "malformed"),
    ]


def case_refusals(hall):
    t = hall.ticket()
    good = recording(t["seed"], 3300, 3)
    status, answer = hall.submit(t, "Ann", "# a comment\n\n" + good.replace("\n", "  \n", 3))
    check(status == 201 and answer["rank"] == 1 and answer["score"] == 15, "the honest game: %s" % answer)
    stored = hall.request("GET", "/api/scores/%d/recording" % answer["id"])[1]
    check(stored == good, "stored as its lines alone: %r" % stored[:200])
    short = Hall(hall.tmp, "expiring", "--ticket-lifetime", "1")
    t = short.ticket()
    rec = recording(t["seed"])
    expires = calendar.timegm(time.strptime(t["expires"], "%Y-%m-%dT%H:%M:%SZ"))
    until(lambda: time.time() > expires + 0.1, 5)
    refused(short, rec, "ticket-expired", t)
    check(short.scores() == [], "an expired ticket stored a score")
    short.stop()


def case_names(hall):
    def asked(name):  # the page's question, which must answer as the submission does
        return hall.request("GET", "/api/names/check?name=" + urllib.parse.quote(name, safe=""))
    # Besides controls and blanks: what shows nothing or turns the text (zero-width space and
    # joiner, direction marks, tags, Hangul fillers), a phrase as one character, a letter
    # with three marks of which NFC joins one, a character of 4 columns, names wider than
    # their cell (17 x 3 columns; 20 x 2 and 3 x 3).
    bad = ["", " ", "x" * 25, "tab\there", "bell\x07", "nul\x00", "del\x7f", "c1\x85", "\u3164",
           "\u2800", "a\u2028b", "\u115f\u1160", "\u202eevil", "\ufe0f", "a\u200bb", "a\u200db",
           "a\u200eb", "a\u200fb", "\U000e0041\U000e0042", "\ufdfd" * 24, "x\u0301\u0302\u0303",
           "e\u0301\u0302\u0303", "\u247d", "\u2474" * 17, "王" * 20 + "\u2474" * 3]
    rec = recording(1)
    for name in bad:
        submitted, checked = hall.submit(hall.ticket(), name, rec), asked(name)
        check(submitted[0] == 400 and submitted[1].get("error") == "bad-name" and checked == submitted,
              "%r refused: %s, asked: %s" % (name, submitted, checked))
    for fits in ["\u2474" * 16, "\u2474" * 15 + "q\u0301\u0302q\u0301"]:  # 48 and 47 columns
        check(asked(fits)[1].get("name") == fits, "%r fits: %s" % (fits, asked(fits)))
    for broken in ["%ff", "%ed%a0%80"]:  # not UTF-8; a surrogate
        check(hall.request("GET", "/api/names/check?name=" + broken)[0] == 400, broken + " refused")
    check("direction" in asked("a\u200fb")[1]["message"], "a direction mark is said apart")
    names = ["<svg onload=title=1>", "<b id=bold>b</b>", "x'); DROP TABLE scores--",
             "é ünïcødé ☺", "a" * 24, "e\u0301\u0302", "Vie\u0323\u0302t Lê", "王小明" * 8,
             "ليلى"]
    for name in names:
        t = hall.ticket()
        status, answer = hall.submit(t, name, recording(t["seed"]))
        check(status == 201, "name %r accepted: %s" % (name, answer))
    stored = sorted(s["name"] for s in hall.scores())
    nfc = sorted(unicodedata.normalize("NFC", n) for n in names)
    check(stored == nfc, "names stored verbatim, NFC: %r" % stored)
    check(sorted(asked(n)[1]["name"] for n in names) == nfc, "asked: the names as stored")
    chromium = shutil.which("chromium")
    if not chromium:
        print("chromium missing: the page's check is left out")
        return
    dom = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                          "--virtual-time-budget=2000", "--dump-dom",
                          "http://127.0.0.1:%d/?stars=0" % hall.port],
                         capture_output=True, text=True, timeout=60).stdout
    check("&lt;svg onload=title=1&gt;" in dom and "<svg" not in dom, "the svg name shown as text")
    check("&lt;b id=bold&gt;" in dom and 'id="bold"' not in dom, "the b name shown as text")
    check("<title>Korvane hall of fame</title>" in dom, "no script changed the page's title")
    check(dom.count('href="play/?watch=') == len(names), "a relative watch link per score")


def case_limits(hall):
    # 2 MiB announced, without a Content-Type: refused at once, in JSON, the rest unread.
    head = hall.raw(b"POST /api/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 2097152\r\n\r\n{")
    check(head.startswith("HTTP/1.1 413") and '"error":"too-large"' in head, "big body: %r" % head[:120])
    check(hall.raw(b"POST /api/scores HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
          .startswith("HTTP/1.1 411"), "a body without a length")
    many = b"".join(b"X-%d: y\r\n" % i for i in range(60))
    check(hall.raw(b"GET / HTTP/1.1\r\nHost: x\r\n" + many + b"\r\n").startswith("HTTP/1.1 431"),
          "too many headers")
    big = b"X-Big: " + b"y" * 40000 + b"\r\n"
    answer = hall.raw(b"GET / HTTP/1.1\r\nHost: x\r\n" + big + b"\r\n")
    check(answer == "" or re.match(r"HTTP/1.1 4\d\d", answer), "40 KB of headers: %r" % answer[:60])
    t = hall.ticket()
    refused(hall, recording(t["seed"]) + "# padding\n" * 110000, "too-large", t)
    for body in ["not json", "[]", '{"ticket": 1}',
                 '{"ticket":"nope","name":"A","recording":"","ticket":"%s"}' % hall.ticket()["ticket"]]:
        status, answer = hall.request("POST", "/api/scores", body)
        check(status == 400 and answer["error"] == "malformed", "malformed body %r" % body)
    for query in ["limit=abc", "limit=0", "limit=-1", "offset=x", "offset=-3", "limit=1e3"]:
        status, answer = hall.request("GET", "/api/scores?" + query)
        check(status == 400 and answer["error"] == "bad-query", "query %s: %s" % (query, answer))
    check(hall.request("GET", "/api/scores?limit=99999999999")[0] == 200, "a huge limit is clamped")
    t = hall.ticket()
    check(hall.submit(t, "A", recording(t["seed"]))[0] == 201, "one stored")
    check(hall.scores(10, 1) == [] and len(hall.scores(10, 0)) == 1, "an offset past the end: none")
    check(hall.request("GET", "/api/hall")[1].get("hall") == "korvane-hall", "the page asks /api/hall")
    # A game that outlasts the replay's frame limit, with a line 10^9 frames on.
    limited = Hall(hall.tmp, "limited", "--max-frames", "5000", "--request-timeout", "2")
    t = limited.ticket()
    refused(limited, recording(t["seed"], 1000000000, 0), "too-long", t)
    # Headers a line at a time for 15 s: the request's 2 s deadline ends it, however busy
    # the sender.
    s = socket.create_connection(("127.0.0.1", limited.port), 5)
    closed = False
    try:
        s.sendall(b"GET / HTTP/1.1\r\n")
        for i in range(150):
            s.sendall(b"X-%d: y\r\n" % i)
            time.sleep(0.1)
    except OSError:
        closed = True
    check(closed, "a request past its deadline is closed")
    s.close()
    limited.stop()
    check(limited.proc.returncode == 0, "a clean stop")


def case_slow(hall):
    """64 clients sending a header byte every 2 s take no worker: the table still answers."""
    stop, socks = threading.Event(), []
    for _ in range(64):
        s = socket.create_connection(("127.0.0.1", hall.port), 5)
        s.sendall(b"GET /api/scores HTTP/1.1\r\n")
        socks.append(s)

    def drip():
        while not stop.wait(2):
            for s in socks:
                try:
                    s.sendall(b"X")
                except OSError:
                    pass
    th = threading.Thread(target=drip)
    th.start()
    took = []
    for _ in range(10):
        started = time.time()
        status, _ = hall.request("GET", "/api/scores", timeout=5)
        took.append(time.time() - started)
        check(status == 200, "answered beside the slow clients")
        time.sleep(0.3)
    stop.set()
    th.join()
    for s in socks:
        s.close()
    took.sort()
    check(took[len(took) // 2] < 0.2, "GET /api/scores within 200 ms: %s" % took)


def rss_kb(pid):
    return int(re.search(r"VmRSS:\s+(\d+)", open("/proc/%d/status" % pid).read())[1])


def case_chunked(hall):
    """32 MB as chunks: counted as it comes and refused, never held."""
    before = rss_kb(hall.proc.pid)
    s = socket.create_connection(("127.0.0.1", hall.port), 10)
    s.sendall(b"POST /api/scores HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
    chunk, sent = b"%x\r\n%s\r\n" % (65536, b"a" * 65536), 0
    try:
        while sent < 32 << 20:
            s.sendall(chunk)
            sent += 65536
        s.sendall(b"0\r\n\r\n")
        answer = s.recv(4096).decode(errors="replace")
    except OSError:
        answer = ""
    s.close()
    check(sent < 32 << 20 or answer == "" or answer.startswith("HTTP/1.1 413"), "refused: %r" % answer[:60])
    grew = rss_kb(hall.proc.pid) - before
    check(grew < 16 * 1024, "memory grew by %d KB" % grew)
    check(hall.request("GET", "/api/scores")[0] == 200, "the hall still answers")


def case_race(hall):
    """16 submissions of one ticket at once, on 4 replay workers: one score."""
    t = hall.ticket()
    rec, answers, start = recording(t["seed"]), [], threading.Barrier(16)

    def send():
        start.wait()
        answers.append(hall.submit(t, "Race", rec))
    threads = [threading.Thread(target=send) for _ in range(16)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    statuses = sorted(a[0] for a in answers)
    check(statuses == [201] + [409] * 15, "one stored, the others told: %s" % statuses)
    check(len(hall.scores()) == 1, "one score in the table")


def ranked_rows(html):
    return [(int(r), int(s)) for r, s in re.findall(
        r'<tr><td class="n">(\d+)</td><td class="name">.*?</td><td class="n">(\d+)</td>', html)]


def case_ranks(hall):
    games = [(4, "four"), (2, "two-a"), (1, "one"), (2, "two-b")]
    tickets = [hall.ticket() for _ in games]
    recs = recordings([(t["seed"], 3200, shots) for t, (shots, _) in zip(tickets, games)])
    for t, rec, (_, name) in zip(tickets, recs, games):
        check(hall.submit(t, name, rec)[0] == 201, "stored " + name)
    api = [(s["rank"], s["score"], s["name"]) for s in hall.scores()]
    check(api == [(1, 15, "four"), (2, 10, "two-a"), (2, 10, "two-b"), (4, 5, "one")], "API ranks: %s" % api)
    check([(s["rank"], s["name"]) for s in hall.scores(2, 2)] == [(2, "two-b"), (4, "one")], "a page's ranks")
    check(ranked_rows(hall.request("GET", "/?stars=0&all=1")[1]) == [(1, 15), (2, 10), (2, 10), (4, 5)], "page ranks")
    # Deeper than memory holds: 1500 more rows written by SQL, as an operator's import would.
    values = ",".join("('bulk%d', %d, 499, 0, 100, '2026-01-01T00:00:00Z', 'bulk-%d', '')"
                      % (i, 1 + i % 7, i) for i in range(1500))
    hall.sql("INSERT INTO scores (name, score, winscore, stars, frames, created, ticket, recording)"
             " VALUES " + values)
    hall.sql("UPDATE table_generation SET generation = generation + 1")  # tells the halls
    # The table's answers are remembered until the halls hear of the change: wait for both pages.
    until(lambda: len(hall.scores(1000, 0)) == 1000 and len(hall.scores(1000, 1000)) == 504)
    rows = hall.scores(1000, 0) + hall.scores(1000, 1000)
    scores = [r["score"] for r in rows]
    check(len(rows) == 1504 and scores == sorted(scores, reverse=True), "all, best first: %d" % len(rows))
    check(all(r["rank"] == 1 + sum(1 for s in scores if s > r["score"]) for r in rows[::37]),
          "ranks deep in the table")
    check(hall.scores(5, 1504) == [], "past the end")


def slow_game(seed):
    """Two thousand games back to back at 500 stars: its replay runs into the CPU budget."""
    games = "".join("stars 500\nclick cmdStart\nat %d click cmdStart\n" % (2000 * k) for k in range(1, 2001))
    return "seed %d\n" % seed + games + "".join("expect %s 0\n" % n for n in
                                                ["score", "highscore", "gametime", "x", "crossx",
                                                 "crossy", "cubex", "cubey", "winscore"])


def case_busy(hall):
    """One replay worker and a queue of one, each replay 2 s of CPU: the rest is told to retry."""
    busy = Hall(hall.tmp, "busy", "--replay-workers", "1", "--replay-queue", "1")
    tickets = [busy.ticket() for _ in range(6)]
    answers = []

    def send(t):
        status, answer = busy.submit(t, "Slow", slow_game(t["seed"]))
        answers.append((status, answer.get("error"), HEADERS.last.get("Retry-After")))
    threads = [threading.Thread(target=send, args=(t,)) for t in tickets]
    for th in threads:
        th.start()
    until(lambda: sum(1 for a in answers if a[0] == 503) >= 4, 20)
    check(busy.request("GET", "/api/scores", timeout=5)[0] == 200, "reads go on beside the replays")
    for th in threads:
        th.join()
    busy_answers = [a for a in answers if a[0] == 503]
    check(len(busy_answers) == 4 and all(a[1] == "busy" and a[2] for a in busy_answers),
          "beyond the queue: 503 busy with Retry-After: %s" % answers)
    check(sorted(a[1] for a in answers if a[0] != 503) == ["too-long"] * 2, "the two taken: %s" % answers)
    busy.stop()


def case_hide(hall):
    t1, t2 = hall.ticket(), hall.ticket()
    r1, r2 = recordings([(t1["seed"], 3200, 4), (t2["seed"], 3200, 1)])
    top = hall.submit(t1, "Rude", r1)[1]["id"]
    hall.submit(t2, "Kind", r2)
    db = ["--database", hall.db]
    run = subprocess.run([HALL, "hide", str(top), "--reason", "offensive name"] + db,
                         capture_output=True, text=True)
    check(run.returncode == 0, "hide: %s" % run.stderr)
    gone = until(lambda: [(s["rank"], s["name"]) for s in hall.scores()] == [(1, "Kind")])
    check(gone, "hidden from the API: %s" % hall.scores())
    check("Rude" not in hall.request("GET", "/?stars=0&all=1")[1], "hidden from the page")
    check(hall.request("GET", "/api/scores/%d/recording" % top)[0] == 410, "its recording: 410")
    check(hall.request("GET", "/play/?watch=%d" % top)[0] == 410, "its watch link: 410")
    check(hall.request("GET", "/play/")[0] == 200, "the page plays on")
    subprocess.run([HALL, "unhide", str(top)] + db, check=True, capture_output=True)
    check(until(lambda: len(hall.scores()) == 2), "unhidden")
    check(subprocess.run([HALL, "hide", "999", "--reason", "x"] + db).returncode == 1, "no such id")


def twin(hall):
    """A second hall on the same PostgreSQL database (none with SQLite)."""
    if not PG:
        return check(False, "two halls share only a PostgreSQL (hall_postgres runs this)")
    other = Hall.__new__(Hall)
    other.tmp, other.name, other.db, other.web, other.extra = hall.tmp, "other", hall.db, hall.web, hall.extra
    other.start()
    return other


def case_two_halls(hall):
    """Two halls on one PostgreSQL: a score stored by one is in the other's table, which
    learns of it by NOTIFY (nothing else would tell it before an operator's change)."""
    other = twin(hall)
    if not other:
        return
    t = other.ticket()
    check(hall.submit(t, "Across", recording(t["seed"]))[0] == 201, "a ticket of one, used on the other")
    check(until(lambda: [s["name"] for s in other.scores()] == ["Across"], 5), "the other hall was told")
    t, live, id = open_live(hall)  # and a game played live through one is watched through the other
    rec, times = paced(live["seed"], 10)
    (watcher, events), sent = watch(other, id), []
    check(play_live(hall, id, rec, times, sent=sent)[0] == 204, "played through the first hall")
    watcher.join(30)
    check(events[1:] == sent + ["end", '{"score":10}'], "watched through the other: %s" % events[-3:])
    check(other.request("POST", "/api/scores", {"ticket": t["ticket"], "name": "Far"})[0] == 201,
          "entered through the other")
    other.stop()


def case_db_restart(hall):
    """Two halls on a PostgreSQL that stops and starts again: while it is down, whatever needs
    it answers 503 with Retry-After; then each hall reconnects and listens again by itself (a
    score stored through one shows in the other), its log saying once that it went and came back."""
    other = twin(hall)
    if not other:
        return
    pg_ctl = shlex.split(os.environ["HALL_TEST_PG_CTL"])
    t, (_, _, live) = hall.ticket(), open_live(hall)
    rec, idle = recording(t["seed"]), lambda: {other.request("GET", "/api/live")[0] for _ in range(6)}
    idle()  # the other's HTTP threads' connections, idle while it is down
    subprocess.run(pg_ctl + ["-m", "fast", "stop"], check=True, stdout=subprocess.DEVNULL)
    for what, ask in [("a read", lambda: hall.request("GET", "/api/live")),
                      ("a ticket", lambda: hall.request("POST", "/api/tickets")),
                      ("a submission", lambda: hall.submit(t, "Down", rec)),
                      ("a live batch", lambda: hall.lines(live, "# frame 0\n"))]:
        status, answer = ask()
        check(status == 503 and answer["error"] == "unavailable" and HEADERS.last.get("Retry-After"),
              "%s while the database is down: %s %s" % (what, status, answer))
    subprocess.run(pg_ctl + ["start"], check=True, stdout=subprocess.DEVNULL)
    said = lambda h, words: open(h.logfile).read().count(words)
    check(until(lambda: said(hall, "database is back") and said(other, "database is back"), 15),
          "both halls reconnected")
    check(idle() == {200}, "connections idle while it was down renewed")
    check(hall.submit(t, "After", rec)[0] == 201, "stored after the restart")
    check(until(lambda: [s["name"] for s in other.scores()] == ["After"], 15), "the other hall was told")
    for h in (hall, other):
        check(said(h, "the database went away") == 1 and said(h, "database is back") == 1,
              "%s's log says once that the database went and came back:\n%s" % (h.name, open(h.logfile).read()[-2000:]))
    other.stop()


def case_secrets(hall):
    """The database's password is never printed: not in a hall's start line, nor when it
    cannot open the database, nor by the operator's commands. A URL may name the server's
    socket folder instead of a host."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))  # nothing listens there
        down = "postgresql://hall:s3cret@127.0.0.1:%d/x?password=s3cret" % s.getsockname()[1]
        for command in [[], ["hide", "1", "--reason", "x"]]:
            run = subprocess.run([HALL] + command + ["--database", down], capture_output=True,
                                 text=True, timeout=60)
            said = run.stdout + run.stderr
            check(run.returncode == 1 and "hall:***@" in said and "s3cret" not in said,
                  "the password masked in a refusal: %s" % said)
    if not PG:
        return
    folder = os.environ["HALL_TEST_POSTGRES_SOCKET"]
    for url in [hall.db.replace("hall@", "hall:s3cret@"),  # the test's server takes any
                "postgresql://hall@/%s?host=%s&port=%s" % (hall.name, folder, os.environ["PGPORT"])]:
        other = Hall.__new__(Hall)
        other.tmp, other.name, other.db, other.web, other.extra = hall.tmp, "other", url, hall.web, hall.extra
        other.start()
        check(other.request("POST", "/api/tickets")[0] == 201, "a ticket through " + url)
        other.stop()
        said = open(other.logfile).read()
        check("hall of fame on" in said and "s3cret" not in said, "the start line masked: %s" % said)


LIVE = ["--live-pace-window", "2", "--live-late-ms", "500", "--live-stall", "1"]  # seconds of game show it


def paced(seed, stars=30, shots=2):
    """A game of 3200 frames (4.5 s at 30 stars) and the emulated seconds of each yield."""
    out = subprocess.run([RECORDER, "paced", str(seed), "3200", str(shots), str(stars)], check=True,
                         capture_output=True, text=True).stdout.split("----\n")
    return out[0], [float(t) for t in out[1].split()]


def open_live(hall, **extra):
    t = hall.ticket()
    live = hall.request("POST", "/api/live", dict(ticket=t["ticket"], **extra))[1]
    hall.players[live["live"]] = t["ticket"]
    return t, live, live["live"]


def play_live(hall, live, rec, times, pace=1.0, stop_at=10**9, sent=None, start=None, pauses=()):
    """Plays at pace: the lines every 0.1 s with the frames played; the first answer not 204.
    pauses: (frame, seconds) a dialog opened in that frame holds the game that long, its
    batches marked `# dialog` with the frame before."""
    lines, start, sent, pauses = rec.splitlines(), start or time.time(), [] if sent is None else sent, list(pauses)
    while lines:
        frame = bisect.bisect_right(times, times[0] + (time.time() - start) * pace)
        if frame >= stop_at:
            return None
        hold = pauses.pop(0) if pauses and frame >= pauses[0][0] else None
        frame = hold[0] if hold else frame
        due = lambda l: frame >= len(times) or (int(l.split()[1]) <= frame if l.startswith("at ")
                                                 else not l.startswith("expect"))
        n = next((i for i, l in enumerate(lines) if not due(l)), len(lines))
        marks = ["# dialog", "# frame %d" % (frame - 1)] if hold else ["# frame %d" % frame]
        batch, lines, held = lines[:n] + marks, lines[n:], time.time()
        while True:
            sent.extend(batch)
            answer = hall.lines(live, "\n".join(batch) + "\n")
            if answer[0] != 204:
                return answer
            time.sleep(0.1)
            if not hold or time.time() - held > hold[1]:
                break
            batch = marks  # the dialog stays open
        if hold:  # the game goes on from the frame it stood at
            start = time.time() - (times[frame] - times[0]) / pace
    return answer


def about_at(rec, frames):
    """The recording with the About box opened in each of frames."""
    lines = rec.splitlines()
    for f in sorted(frames, reverse=True):
        at = next(i for i, l in enumerate(lines) if l.startswith("expect") or
                  (l.startswith("at ") and int(l.split()[1]) > f))
        lines.insert(at, "at %d click cmdHelp" % f)
    return "\n".join(lines) + "\n"


def watch(hall, live):
    """A watcher's thread and what it reads: the stream's type, its data, "end", its data."""
    def read():
        c = http.client.HTTPConnection("127.0.0.1", hall.port, timeout=30)
        c.request("GET", "/api/live/%s/stream" % live)
        r = c.getresponse()
        events.append(r.getheader("Content-Type"))
        for line in (l.decode().rstrip("\n") for l in r):
            if line.startswith("data: ") or line == "event: end":
                events.append(line[6:] if line.startswith("data: ") else "end")
    events, watcher = [], threading.Thread(target=read)
    watcher.start()
    return watcher, events


def case_live(hall):
    """A live game at pace watched and stored; games not live refused; the limits."""
    hall = Hall(hall.tmp, "live", "--live-games-per-address", "1", "--live-only", *LIVE)
    check("seed" not in hall.ticket(), "a ticket without its seed")
    lines = hall.lines
    score = lambda t, name: hall.request("POST", "/api/scores", {"ticket": t["ticket"], "name": name})
    refused = lambda answer, code, what: check(answer[0] in (400, 409, 422, 429) and
                                               answer[1]["error"] == code, "%s: %s" % (what, answer))
    t, live, id = open_live(hall, name="Live")
    rec, times = paced(live["seed"])
    check(live["watch"] == "play/?live=" + id, "a relative watch link: %s" % live)
    watcher, events = watch(hall, id)
    # Only the player's ticket sends the lines: a stranger's ends nothing.
    for spoil in ["set score 99\n", "at 1301 click cmdStart\n# frame 1301\n", "# batch 1\n# frame 0\n"]:
        check(hall.request("POST", "/api/live/%s/lines" % id, spoil)[0] == 401, "no ticket: 401")
        check(lines(id, spoil, hall.ticket()["ticket"])[0] == 403, "another ticket: 403")
    # Comments other than the marks are not kept or passed on; a batch is at most 64 KiB.
    check(lines(id, "# the client's own words\n# frame 0\n")[0] == 204, "a comment")
    check(until(lambda: hall.request("GET", "/api/live")[1]["live"]), "listed while it plays")
    refused(hall.request("POST", "/api/live", {"ticket": hall.ticket()["ticket"]}),
            "too-many-live-games", "one at once")
    sent = ["# frame 0"]
    check(play_live(hall, id, rec, times, sent=sent)[0] == 204, "played at its pace")
    check(hall.request("GET", "/api/live")[1]["live"] == [], "no longer listed as in progress")
    status, stored = score(t, "Live")
    check(status == 201 and stored["score"] == 10, "stored from the lines it received: %s" % stored)
    check(hall.sql("SELECT COUNT(*) FROM live_batches WHERE live = '%s'" % id) == ["0"],
          "a stored game's batches deleted: its recording holds the lines")
    if hall.db.endswith(".sqlite"):
        # The live relay's commits are copied from the write-ahead log into the database on a
        # thread of their own: soon every frame in the log is (the wal-index's mxFrame, in its
        # header, and nBackfill, after the header's two copies).
        def copied():
            with open(hall.db + "-shm", "rb") as shm:
                head = shm.read(100)
            return len(head) == 100 and 0 < struct.unpack_from("<I", head, 16)[0] == struct.unpack_from("<I", head, 96)[0]
        check(until(copied), "the live game's writes copied from the log into the database")
    refused(score(t, "Again"), "ticket-used", "stored once")
    refused(hall.request("POST", "/api/live", {"ticket": t["ticket"]}), "ticket-used", "one a ticket")
    watcher.join(30)
    check(events[0] == "text/event-stream" and events[1:] == sent + ["end", '{"score":10}'],
          "the watcher saw every line, then the score: %s" % events[-2:])
    check(hall.request("GET", "/api/live/%s/stream" % ("0" * 32))[0] == 404, "an unknown game")
    hidden = (id, stored["id"])
    flood = "# padding\n" * 20000
    check(lines(open_live(hall)[2], flood + "# frame 0\n")[1]["error"] == "too-large", "200 KB: 413")
    refused(lines(open_live(hall)[2], "set score 99\n"), "malformed", "a line no recording holds")
    # Not live: at 80% of the pace, all at once after the game, a stall mid-game.
    t, live, id = open_live(hall)
    rec, times = paced(live["seed"])
    refused(play_live(hall, id, rec, times, pace=0.8), "not-live", "at 80%")
    check(hall.submit(t, "Slow", rec)[1]["error"] == "live-only", "no whole recording")
    t, live, id = open_live(hall)
    refused(lines(id, paced(live["seed"])[0] + "# frame 3200\n"), "not-live", "all at once")
    t, live, id = open_live(hall)
    rec, times = paced(live["seed"])
    check(play_live(hall, id, rec, times, stop_at=1500) is None, "played until the stall")
    metric = 'korvane_hall_live_ended_total{result="abandoned"} 1'
    check(until(lambda: metric in hall.request("GET", "/metrics")[1]), "the stall counted abandoned")
    refused(lines(id, "# frame 3000\n"), "not-live", "after a stall")
    until(lambda: score(t, "Stall")[0] != 409)  # its end being written
    refused(score(t, "Stall"), "not-live", "not stored")
    # A dialog the player holds longer than the window is a pause; but it must open there.
    t, live, id = open_live(hall)
    rec, times, sent = *paced(live["seed"]), []
    check(play_live(hall, id, rec, times, stop_at=1000, sent=sent) is None, "played to a dialog")
    held, start = [], time.time()
    while time.time() - start < 3:
        held.append(lines(id, "# dialog\n%s\n" % [l for l in sent if l.startswith("#")][-1])[0])
        time.sleep(0.2)
    check(set(held) == {204}, "held by a dialog beyond the window: %s" % held)
    rest = rec.splitlines()[len([l for l in sent if not l.startswith("#")]):]
    answer = lines(id, "\n".join(rest) + "\n# frame 3200\n")
    check(answer[0] == 422 and "did not open" in answer[1]["message"], "no dialog: %s" % (answer,))
    check([s["name"] for s in hall.scores()] == ["Live"], "only the live game in the table")
    # Two batches sent on two connections, the later first, run in sent order: unnumbered
    # moments apart, numbered (`# batch N`, counting every batch) a while apart.
    for number in (False, True):
        t, live, id = open_live(hall)
        rec, times = paced(live["seed"])
        start, sent = time.time(), []
        play_live(hall, id, rec, times, stop_at=2550, sent=sent)
        k = sum(l.startswith("# frame") for l in sent)
        rest, mark = rec.splitlines()[len(sent) - k:], (lambda n: "# batch %d\n" % n if number else "")
        until(lambda: time.time() - start > times[2665] - times[0], 5)
        later = socket.create_connection(("127.0.0.1", hall.port), 10)
        body = rest[1] + "\n" + mark(k + 2) + "# frame 2665\n"
        later.sendall(b"POST /api/live/%s/lines HTTP/1.1\r\nAuthorization: Bearer %s\r\n"
                      b"Content-Length: %d\r\n\r\n%s" % (
                          id.encode(), t["ticket"].encode(), len(body), body.encode()))
        time.sleep(0.25 if number else 0)  # beyond the moment an unnumbered batch waits
        check(lines(id, rest[0] + "\n" + mark(k + 1) + "# frame 2630\n")[0] == 204,
              "the earlier batch, come later")
        check(later.recv(100).startswith(b"HTTP/1.1 204"), "the later batch, come first")
        check(play_live(hall, id, "\n".join(rest[2:]), times, start=start)[0] == 204, "then to its end")
    check(lines(open_live(hall)[2], "# batch 2\n# frame 0\n")[1]["error"] == "not-live", "a batch lost")
    id = open_live(hall)[2]
    first, again = lines(id, "# batch 1\n# frame 0\n"), lines(id, "# batch 1\n# frame 0\n")
    check(first[0] == 204 and again[0] == 204, "a batch sent again is taken once: %s" % (again,))
    lines(id, "set score 1\n")  # ended, for the address's one game at once
    subprocess.run([HALL, "hide", str(hidden[1]), "--reason", "x", "--database", hall.db], check=True)
    check(hall.request("GET", "/api/live/%s/stream" % hidden[0])[0] == 410, "a hidden game's stream: 410")
    # A body valid in every other way, but with a member named twice.
    t = hall.ticket()["ticket"]
    twice = hall.request("POST", "/api/live", '{"ticket": "%s", "name": "A", "name": "B"}' % t)
    check(twice[0] == 400 and twice[1]["error"] == "malformed", "a live game's name twice: %s" % (twice,))
    check(hall.request("POST", "/api/live", {"ticket": t})[0] == 201, "the ticket was left as it was")
    # All but that game opened 8 days ago, past --keep-days: the sweep (at start, then each
    # minute) keeps only the stored game's row, without its address, and no batch.
    hall.sql("UPDATE live_games SET started = started - 8 * 86400 WHERE ticket <> '%s'" % t)
    hall.stop()
    hall.start()
    games = lambda: hall.sql("SELECT state, CASE WHEN address = '' THEN 'gone' ELSE 'kept' END"
                             " FROM live_games ORDER BY started")
    check(until(lambda: games() == ["stored|gone", "playing|kept"]), "swept: %s" % games())
    check(hall.sql("SELECT COUNT(*) FROM live_batches") == ["0"], "and their batches")
    hall.stop()


def case_live_bounds(hall):
    """A live game's pauses are bounded in number and time, its start in time, and slow play
    between pauses is slow play."""
    hall = Hall(hall.tmp, "bounds", "--live-only", "--live-start", "3", *LIVE)
    short = Hall(hall.tmp, "short", "--live-only", "--live-pause-time", "2", *LIVE)

    def game(on, about=(), hold=0.3, pace=1.0):
        t, live, id = open_live(on)
        rec, times = paced(live["seed"])
        frames = [bisect.bisect_right(times, times[0] + g) for g in about]
        answer = play_live(on, id, about_at(rec, frames), times, pace, pauses=[(f, hold) for f in frames])
        return answer, on.request("POST", "/api/scores", {"ticket": t["ticket"], "name": "P"})
    says = lambda answer, words: answer[0] == 422 and words in answer[1]["message"]
    answer, stored = game(hall, [1.2], hold=5)
    check(answer[0] == 204 and stored[0] == 201 and stored[1]["score"] == 10,
          "the About box held 5 s once: %s %s" % (answer, stored))
    answer, _ = game(hall, [0.5, 1.5, 2.5, 3.5])
    check(says(answer, "paused 4 times"), "four About boxes: %s" % (answer,))
    answer, _ = game(hall, [1.0, 2.2, 3.4], pace=0.7)
    check(says(answer, "slower"), "slow between three pauses: %s" % (answer,))
    answer, _ = game(short, [1.2], hold=10)
    check(says(answer, "paused for more than 2.0 s"), "a pause past the time left: %s" % (answer,))
    # A game opened and not started within its time is closed, its place freed.
    t, live, id = open_live(hall)
    check(until(lambda: hall.lines(id, "# frame 0\n")[0] == 422, 10), "closed unstarted")
    check(not any(g["id"] == id for g in hall.request("GET", "/api/live")[1]["live"]), "not listed")
    t, live, id = open_live(hall)
    check(hall.lines(id, "# frame 0\n")[0] == 204, "opened")
    until(lambda: not hall.lines(id, "# frame 0\n")[0] == 204, 10)
    check(says(hall.lines(id, "# frame 0\n"), "did not start"), "batches but no frame: closed too")
    short.stop()
    hall.stop()


def case_crowds(hall):
    """Crowds of cheap clients from many addresses crowd out no player: never-started games,
    a thousand watchers, bodies held open; and the hall's own open files."""
    if PG:
        return  # the HTTP side's, whatever the database
    resource.setrlimit(resource.RLIMIT_NOFILE, (4096, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
    hall = Hall(hall.tmp, "crowds", "--live-only", "--live-start", "5", limits=True)
    threads = lambda: int(re.search(r"Threads:\s+(\d+)", open("/proc/%d/status" % hall.proc.pid).read())[1])
    before, rss = threads(), rss_kb(hall.proc.pid)
    def crowd(k):
        for _ in range(2):
            c = http.client.HTTPConnection("127.0.0.1", hall.port, timeout=30,
                                           source_address=("127.0.%d.%d" % (1 + k // 200, 1 + k % 200), 0))
            c.request("POST", "/api/tickets")
            t = json.loads(c.getresponse().read())["ticket"]
            c.request("POST", "/api/live", json.dumps({"ticket": t}))
            opened.append(c.getresponse().status)
    opened = []
    for group in range(0, 300, 50):
        clients = [threading.Thread(target=crowd, args=(k,)) for k in range(group, group + 50)]
        [c.start() for c in clients]
        [c.join() for c in clients]
    check(opened.count(201) == 600, "600 games opened from 300 addresses: %s" % set(opened))
    check(threads() - before < 10, "never-started games hold no thread: %d" % (threads() - before))
    # Under AddressSanitizer memory freed is held back for a while: its size says nothing.
    sanitized = "libasan" in open("/proc/%d/maps" % hall.proc.pid).read()
    check(sanitized or rss_kb(hall.proc.pid) - rss < 32 * 1024,
          "nor much memory: %d KB" % (rss_kb(hall.proc.pid) - rss))
    t, live, id = open_live(hall)
    watchers, far = [], lambda k: ("127.1.%d.1" % k, 0)
    for k in range(1000):  # 25 from each of 40 addresses
        w = socket.create_connection(("127.0.0.1", hall.port), 10, source_address=far(k % 40))
        w.sendall(b"GET /api/live/%s/stream HTTP/1.1\r\nHost: x\r\n\r\n" % id.encode())
        watchers.append(w)
    def metrics():
        try:
            return hall.request("GET", "/metrics")[1]
        except OSError:  # no connection left for a request
            return ""
    check(until(lambda: "korvane_hall_live_watchers 1000" in metrics(), 30), "1,000 watchers")
    extra = []
    for k in range(33):  # 32 from one address at most
        extra.append(socket.create_connection(("127.0.0.1", hall.port), 10, source_address=far(99)))
        extra[-1].sendall(b"GET /api/live/%s/stream HTTP/1.1\r\nHost: x\r\n\r\n" % id.encode())
        answer = extra[-1].recv(12)
    check(answer == b"HTTP/1.1 503", "an address's watchers are bounded: %r" % answer)
    rec, times = paced(live["seed"])
    reads, player = [], threading.Thread(target=lambda: reads.append(play_live(hall, id, rec, times)))
    player.start()
    took = []
    while player.is_alive():
        began = time.time()
        check(hall.request("GET", "/api/scores")[0] == 200, "reads answered")
        took.append(time.time() - began)
    player.join()
    check(reads[0][0] == 204, "the player's game, beside them: %s" % (reads,))
    status, stored = hall.request("POST", "/api/scores", {"ticket": t["ticket"], "name": "Watched"})
    check(status == 201 and stored["score"] == 10, "stored: %s" % stored)
    check(max(took) < 1, "reads beside them take under 1 s: %.2f s" % max(took))
    for w in watchers + extra:
        w.close()
    # 100 bodies of 1.4 MB held open at 1.3 MB share the bodies' memory: the rest wait.
    rss, bodies = rss_kb(hall.proc.pid), []
    for k in range(100):
        b = socket.create_connection(("127.0.0.1", hall.port), 10, source_address=("127.2.%d.1" % (k % 8), 0))
        try:
            b.sendall(b"POST /api/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 1400000\r\n\r\n")
            b.sendall(b"x" * 1300000)
        except OSError:
            pass
        bodies.append(b)
    grew = until(lambda: rss_kb(hall.proc.pid) - rss > 64 * 1024, 3)
    check(sanitized or not grew, "held bodies grew the hall by %d KB" % (rss_kb(hall.proc.pid) - rss))
    check(hall.request("GET", "/api/scores")[0] == 200, "the hall still answers")
    for b in bodies:
        b.close()
    hall.stop()
    # The hall raises its open files to the most it may have, and says once when they run out.
    limit = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (64, 128))
    few = Hall(hall.tmp, "few", preexec=limit)
    check(re.search(r"Max open files\s+128", open("/proc/%d/limits" % few.proc.pid).read()), "raised to 128")
    many = [socket.create_connection(("127.0.0.1", few.port), 10) for _ in range(200)]
    check(until(lambda: open(few.logfile).read().count("no file descriptor is left") == 1, 10),
          "said once: %s" % open(few.logfile).read()[-300:])
    for m in many:
        m.close()
    few.stop()


def follow(hall, live, after=None):
    """A watcher's thread and what it reads: each event's data lines, "end" and the end's data;
    ids[0] the id of the last event read. after: the Last-Event-ID it comes back with."""
    def read():
        try:
            c = http.client.HTTPConnection("127.0.0.1", hall.port, timeout=30)
            c.request("GET", "/api/live/%s/stream" % live,
                      headers={} if after is None else {"Last-Event-ID": str(after)})
            for line in (l.decode().rstrip("\n") for l in c.getresponse()):
                if line.startswith("id: "):
                    ids[0] = int(line[4:])
                elif line.startswith("data: ") or line == "event: end":
                    events.append(line[6:] if line.startswith("data: ") else "end")
        except (OSError, http.client.HTTPException):
            pass  # its hall died
    events, ids, watcher = [], [after], threading.Thread(target=read)
    watcher.start()
    return watcher, events, ids


def case_takeover(hall):
    """A live game outlives the hall that plays it: on PostgreSQL another hall takes it over
    when the first is killed, on SQLite the same hall restarted; the games are stored with
    their replayed scores, watchers come back with the last id they read and get the rest
    once, and a game nobody carries on leaves the list."""
    # A stall of 3 s, for the moments the players wait while one hall dies and another starts.
    first = Hall(hall.tmp, "first", "--live-only", "--live-games-per-address", "8", *LIVE,
                 "--live-stall", "3")
    games = [open_live(first) for _ in range(5)]  # the last is left when its hall dies
    played = [paced(live["seed"]) for _, live, _ in games]
    if PG:
        second = Hall.__new__(Hall)  # the same database, a hall of its own
        second.tmp, second.name, second.db, second.web, second.extra = first.tmp, "second", first.db, first.web, first.extra
        second.players = first.players
        second.start()
        # While its hall lives and renews its lease, a game's batch elsewhere is sent there.
        # While its hall gets its batches, a game's batch elsewhere is sent there.
        kept, keeping = open_live(first)[2], threading.Event()
        def keep():
            while not keeping.is_set():
                first.lines(kept, "# frame 0\n")
                time.sleep(0.3)
        keeper = threading.Thread(target=keep)
        keeper.start()
        there = second.lines(kept, "# frame 0\n")
        keeping.set()
        keeper.join()
        check(there[0] == 421 and there[1].get("hall", "").endswith(":%d" % first.port),
              "421 naming the hall that plays it: %s" % (there,))
    # A watcher of the hall that dies, and (on PostgreSQL) one of the hall that takes over.
    dying = follow(first, games[0][2])
    staying = PG and follow(second, games[0][2])
    start, sent, answers = time.time(), [[] for _ in games], [None] * 5
    def play(k, on, **more):
        rest = played[k][0].splitlines()[len([l for l in sent[k] if not l.startswith("#")]):]
        answers[k] = play_live(on, games[k][2], "\n".join(rest) + "\n", played[k][1],
                               sent=sent[k], start=start, **more)
    players = [threading.Thread(target=play, args=(k, first), kwargs={"stop_at": 1500}) for k in range(5)]
    [p.start() for p in players]
    [p.join() for p in players]
    check(until(lambda: len(dying[1]) >= len(sent[0])), "watched until the hall died")
    if PG:
        first.stop(signal.SIGKILL)
    else:
        first.stop()
        second = first
        second.start()
    killed = time.time()
    dying[0].join(30)
    back = follow(second, games[0][2], dying[2][0])  # the dying hall's watcher comes back
    players = [threading.Thread(target=play, args=(k, second)) for k in range(4)]
    [p.start() for p in players]
    answers[:4] = [None] * 4
    first_taken = until(lambda: any(answers[:4]), 10) and time.time() - killed
    [p.join() for p in players]
    check(first_taken and first_taken < 4, "the first batch after the death taken within 3 s: %s" % first_taken)
    check(answers[:4] == [(204, "")] * 4, "every game carried on to its end: %s" % answers)
    check("korvane_hall_live_taken_over_total 4" in second.request("GET", "/metrics")[1],
          "the takeovers counted")
    for k in range(4):
        stored = second.request("POST", "/api/scores", {"ticket": games[k][0]["ticket"], "name": "On"})
        check(stored[0] == 201 and stored[1]["score"] == 10, "stored with its replayed score: %s" % (stored,))
    back[0].join(30)
    whole = sent[0] + ["end", '{"score":10}']
    check(dying[1] + back[1] == whole, "came back and got the rest once: %d + %d of %d" % (
        len(dying[1]), len(back[1]), len(whole)))
    if PG:
        staying[0].join(30)
        check(staying[1] == whole, "the other hall's watcher got every line once: %s" % staying[1][-3:])
    left = games[4][2]
    check(until(lambda: left not in [g["id"] for g in second.request("GET", "/api/live")[1]["live"]], 30),
          "a game nobody carried on leaves the list")
    check(second.lines(left, "# frame 1600\n")[1].get("error") == "not-live", "abandoned")
    second.stop()


def case_metrics(hall):
    t = hall.ticket()
    hall.submit(t, "M", recording(t["seed"]))
    hall.request("GET", "/nowhere")
    # What a client chooses stays out of the labels: its method, made up or breaking the
    # text, and a code the hall never answers (from a database another hall shares).
    for method in [b'X"}\\'] + [b"M%0200d" % n for n in range(300)]:
        hall.raw(method + b" / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    hall.sql("INSERT INTO live_games (id, ticket, seed, address, started, state, error)"
             " VALUES ('%s', 't', 1, 'a', 0, 'refused', 'X\"}\\')" % ("e" * 32))
    hall.lines("e" * 32, "", ticket="t")
    status, text = hall.request("GET", "/metrics")
    sample = re.compile(r'^[a-zA-Z_:][a-zA-Z0-9_:]*(\{([a-zA-Z_]\w*="[^"\\\n]*",?)*\})? -?[0-9.e+]+$')
    bad = [l for l in text.splitlines() if not l.startswith("#") and not sample.match(l)]
    check(status == 200 and not bad and len(text) < 65536, "Prometheus text, %d bytes: %s" % (len(text), bad))
    for needed in ['korvane_hall_requests_total{method="POST",route="/api/scores",status="2xx"} 1',
                   'korvane_hall_requests_total{method="OTHER",route="/",status="4xx"} 301',
                   'korvane_hall_refusals_total{code="not-found"} 1',
                   'korvane_hall_refusals_total{code="other"} 1',
                   'korvane_hall_replays_total{result="accepted"} 1',
                   "korvane_hall_replay_seconds_count 1", "korvane_hall_replay_queue_depth 0",
                   "korvane_hall_open_tickets 0"]:
        check(needed in text, "metrics has " + needed)
    check(hall.request("GET", "/metrics", headers={"X-Forwarded-For": "203.0.113.9"})[0] == 404,
          "not to a request a proxy passed on")


def case_clients(hall):
    limited = Hall(hall.tmp, "clients", "--tickets-per-minute", "3", "--open-tickets", "2",
                   "--submissions-per-minute", "2", "--trusted-proxy", "127.0.0.1", limits=True)
    far = {"X-Forwarded-For": "198.51.100.7"}
    answers = [limited.request("POST", "/api/tickets")[0] for _ in range(3)]
    check(answers == [201, 201, 429] and HEADERS.last.get("Retry-After"), "open tickets: %s" % answers)
    check(limited.request("POST", "/api/tickets")[0] == 429 and HEADERS.last.get("Retry-After"),
          "tickets a minute")
    limited.ticket(far)
    for status in [400, 400, 429]:
        check(limited.request("POST", "/api/scores", "{}", headers=far)[0] == status, "submissions a minute")
    check(limited.request("POST", "/api/scores", "{}")[0] == 400, "another client's own allowance")
    check("198.51.100.7 POST /api/tickets 201" in open(limited.logfile).read(), "the client logged")
    limited.stop()


def case_mutations(hall):
    t = hall.ticket()
    good = recording(t["seed"])
    bodies = [subprocess.run([RECORDER, "mutated", str(n)], capture_output=True).stdout.decode(
        "utf-8", "replace") for n in range(60)]
    bodies += [good[:n] for n in range(0, len(good), 97)]
    bodies += [good.replace("\n", " \x00\n", 3), good.replace("keyup 17", "keyup 99999999999"),
               good.replace("seed", "seed -", 1), "at 1 click cmdStart\n" * 5000]
    for body in bodies:
        status, answer = hall.submit(hall.ticket(), "Fuzz", body)
        check(400 <= status < 500 and "error" in answer, "mutated recording answered %d" % status)
    check(hall.proc.poll() is None and hall.scores() == [], "the server lives, nothing stored")


def submit_many(hall, clients, games, accepted, stop=None):
    def client(k):
        try:
            tickets = [hall.ticket() for g in range(games)]
        except (OSError, http.client.HTTPException):
            return check(stop is not None, "a ticket refused")
        games_ = recordings([(t["seed"], 3200 + g * 7, 1 + g % 4) for g, t in enumerate(tickets)])
        for g, (t, rec) in enumerate(zip(tickets, games_)):
            if stop and stop.is_set():
                return
            try:
                status, answer = hall.submit(t, "p%d-%d" % (k, g), rec)
            except (OSError, http.client.HTTPException):
                continue
            if status == 201:
                accepted.append(answer)
            elif not stop:
                check(False, "a valid game refused: %s" % answer)
    threads = [threading.Thread(target=client, args=(k,)) for k in range(clients)]
    for th in threads:
        th.start()
    return threads


def case_load(hall):
    accepted = []
    for th in submit_many(hall, 16, 10, accepted):
        th.join()
    scores = hall.scores(1000)
    check(len(accepted) == 160 and len(scores) == 160, "all 160 stored: %d" % len(scores))
    better = {s["id"]: sum(1 for o in scores if o["score"] > s["score"]) for s in scores}
    check(all(s["rank"] == better[s["id"]] + 1 for s in scores), "ranks from the scores")
    check([s["score"] for s in scores] == sorted((s["score"] for s in scores), reverse=True), "best first")


def case_kill(hall):
    accepted, stop = [], threading.Event()
    threads = submit_many(hall, 8, 30, accepted, stop)
    until(lambda: len(accepted) >= 40, 60)
    hall.stop(signal.SIGKILL)
    stop.set()
    for th in threads:
        th.join()
    hall.start()
    ids = {s["id"] for s in hall.scores(1000)}
    check(all(a["id"] in ids for a in accepted), "every accepted score survived kill -9")
    accepted2 = []
    for th in submit_many(hall, 4, 3, accepted2, stop=threading.Event()):
        th.join()
    hall.stop()
    check(hall.proc.returncode == 0, "SIGTERM ends the server cleanly")
    hall.start()
    check(len(hall.scores(1000)) == len(ids) + len(accepted2), "answered scores kept over SIGTERM")


def case_verify(hall):
    """verify, told the ticket's seed, and the server answer the same recordings alike."""
    path = os.path.join(hall.tmp, "game.kvs")
    tickets = [hall.ticket() for _ in range(len(hostile("", "", 0)) + 1)]
    made = recordings([(t["seed"], 3200, shots) for t in tickets for shots in (2, 0)])
    for i, t in enumerate(tickets):
        rec, code = ([(made[2 * i], None)] + hostile(made[2 * i], made[2 * i + 1], t["seed"]))[i]
        open(path, "w").write(rec)
        run = subprocess.run([HALL, "verify", path, "--seed", str(t["seed"])], capture_output=True, text=True)
        said = re.search(r"refused \(([a-z-]+)\)", run.stderr)
        status, answer = hall.submit(t, "V", rec)
        check((answer.get("error") if status != 201 else None) == code, "server on %s: %s" % (code, answer))
        local = said[1] if said else None
        check(local == code and run.returncode == (3 if code else 0), "verify on %s: %s" % (code, run.stderr))
        if not code:
            check(re.search(r"game 1: score 10, .*seed %d" % t["seed"], run.stdout), "verify: %s" % run.stdout)
    # Any submission that reached its replay spends its ticket, refused or not, even a 960 KB
    # line refused before it is read.
    for t in tickets:
        refused(hall, made[0], "ticket-used", t)
    refused(hall, made[0], "ticket-unknown", {"ticket": "f" * 32})
    check(len(hall.scores()) == 1, "only the honest game stored: %s" % hall.scores())
    status, page = hall.request("GET", "/play/nothing.js")
    check(status == 404, "a missing file: 404")

def case_players(hall):
    """A row per player and ranks per category; a name held by its key, read as people read
    it (case-folded, confusables alike), a refused game kept to be sent again; a player's
    page; the operator's release."""
    def send(t, rec, name, key=None):
        body = {"ticket": t["ticket"], "name": name, "recording": rec}
        return hall.request("POST", "/api/scores", dict(body, key=key) if key else body, keyed=False)

    def game(stars, shots):
        t = hall.ticket()
        return t, paced(t["seed"], stars, shots)[0]

    first = send(*game(150, 1), "ann")[1]
    key = first.get("key", "")
    check(re.fullmatch("[0-9a-f]{32}", key) and first["category"] == "standard", "ann's key: %s" % first)
    stored = [first] + [send(*game(stars, shots), "ann", key)[1] for stars, shots in ((150, 3), (150, 2), (30, 2))]
    bob = send(*game(150, 2), "bob")[1]
    check(stored[3]["category"] == "frantic" and "key" not in stored[1], "ann's later games: %s" % stored)
    check(bob.get("key") not in (None, key), "bob's own key: %s" % bob)

    def table(query):
        status, answer = hall.request("GET", "/api/scores?" + query)
        return [(r["rank"], r["name"], r["score"], r["category"]) for r in answer.get("scores", [])]
    check(table("stars=150") == [(1, "ann", 15, "standard"), (2, "bob", 10, "standard")],
          "a row per player: %s" % table("stars=150"))
    check(table("stars=150&all=1") == [(1, "ann", 15, "standard"), (2, "ann", 10, "standard"),
                                       (2, "bob", 10, "standard"), (4, "ann", 5, "standard")],
          "every game: %s" % table("stars=150&all=1"))
    check(table("stars=30") == [(1, "ann", 10, "frantic")], "ranks per category: %s" % table("stars=30"))
    check(table("stars=219&name=B") == [(2, "bob", 10, "standard")], "search by a name's start")
    category = hall.request("GET", "/api/scores?stars=150")[1]["category"]
    check(category == {"id": "standard", "name": "Standard", "stars": [100, 219]}, "the category: %s" % category)

    # Another's name, however written, is refused and the game held; the key stores it.
    for name in ("ANN", "\u0430nn"):
        t, rec = game(150, 3)
        refused = [send(t, rec, name), send(t, rec, name, "0" * 32)]
        check([(s, a.get("error")) for s, a in refused] == [(409, "name-taken")] * 2, "%r: %s" % (name, refused))
        again = send(t, "", name, key)
        check(again[0] == 201 and again[1]["rank"] == 1, "%r stored with the key: %s" % (name, again))
    t, rec = game(150, 1)
    check(send(t, rec, "Ann")[0] == 409 and send(t, "", "carol")[0] == 201, "held, then sent as another")
    check(table("stars=150") == [(1, "ann", 15, "standard"), (2, "bob", 10, "standard"), (3, "carol", 5, "standard")],
          "one player, its first spelling: %s" % table("stars=150"))

    status, page = hall.request("GET", "/api/players/%D0%90NN")
    games = [(g["score"], g["category"]) for g in page.get("games", [])]
    best = [(b["category"], b["score"], b["rank"]) for b in page.get("best", [])]
    check(status == 200 and page["name"] == "ann" and games == [(15, "standard"), (15, "standard"),
          (10, "frantic"), (10, "standard"), (15, "standard"), (5, "standard")], "ann's games: %s" % page)
    check(best == [("standard", 15, 1), ("frantic", 10, 1)], "ann's bests: %s" % best)
    html = hall.request("GET", "/players/ann")[1]
    check(html.count("play/?watch=") == 8 and html.count("<time datetime=") == 8, "ann's page: %s" % html[-800:])
    front = hall.request("GET", "/?stars=150")[1]
    check(re.findall(r'<a href="players/(\w+)">', front) == ["ann", "bob", "carol"] and
          front.count("<time datetime=") == 3, "the front page's rows: %s" % front[-1500:])
    check(hall.request("GET", "/api/players/nobody")[0] == 404, "no such player")

    run = subprocess.run([HALL, "release", "ANN", "--database", hall.db], capture_output=True, text=True)
    check(run.returncode == 0, "release: %s" % run.stderr)
    claimed = send(*game(150, 1), "Ann")
    check(claimed[0] == 201 and claimed[1].get("key") not in (None, key), "claimed anew: %s" % (claimed,))


def case_front(hall):
    """The front page in headless Chromium on a phone (390 x 844, 3 pixels a point): no
    sideways scrolling with the widest names, and the game played now in its viewer."""
    chromium = shutil.which("chromium")
    if not chromium:
        print("no Chromium: skipped")
        sys.exit(77)
    for name in ("\u738b" * 24, "W" * 24):
        t = hall.ticket()
        check(hall.submit(t, name, paced(t["seed"], 150)[0])[0] == 201, "stored")
    _, _, live = open_live(hall, name="Now")
    check(until(lambda: any(g["id"] == live for g in hall.request("GET", "/api/live")[1]["live"])), "listed live")
    # A page beside the hall's own, which reads the front page (same origin) when it has shown
    # the live game, and writes what it found into its title for --dump-dom.
    open(os.path.join(hall.web, "probe.html"), "w").write("""<!DOCTYPE html>
<iframe id="f" src="../" style="width:390px;height:844px;border:0"></iframe><script>
const f = document.getElementById("f");
(function look() {
    const d = f.contentDocument, viewer = d && d.getElementById("viewer");
    if (!viewer || viewer.hidden) return setTimeout(look, 50);
    document.title = JSON.stringify({scroll: d.documentElement.scrollWidth,
        width: d.documentElement.clientWidth, live: viewer.querySelector("iframe").getAttribute("src")});
})();
</script>""")
    run = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--window-size=390,844",
                          "--force-device-scale-factor=3", "--virtual-time-budget=20000", "--dump-dom",
                          "http://127.0.0.1:%d/play/probe.html" % hall.port],
                         capture_output=True, text=True, timeout=120)
    found = re.search(r"<title>(.*?)</title>", run.stdout)
    seen = json.loads(found[1].replace("&quot;", '"')) if found else {}
    check(seen.get("live") == "play/?live=" + live, "the game played now in the viewer: %s" % (seen or run.stderr[-2000:]))
    check(seen and seen["scroll"] <= seen["width"] == 390, "no sideways scrolling at 390 px: %s" % seen)


def main():
    cases = [n[5:] for n in globals() if n.startswith("case_")] if CASE == "all" else [CASE]
    for name in cases:
        with tempfile.TemporaryDirectory() as tmp:
            hall = Hall(tmp, "hall_" + name)
            try:
                globals()["case_" + name](hall)
            finally:
                if hall.proc.poll() is None:
                    hall.stop()
                if failures:
                    for log in sorted(f for f in os.listdir(tmp) if f.endswith(".log")):
                        print(log, open(os.path.join(tmp, log)).read()[-3000:])
        print(name, "done", flush=True)
    sys.exit(1 if failures else 0)


main()
