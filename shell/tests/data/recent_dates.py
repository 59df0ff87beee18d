"""The recent cards' date texts from the rules, with Python's own calendar and time zones.

Reads lines "ZONE THEN NOW LANGUAGE" (seconds since 1970; language en or hu) and prints the
text per line.
"""
import sys
from datetime import datetime
from zoneinfo import ZoneInfo

TEXTS = {
    "en": ("Today, {time}", "Yesterday, {time}", "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec",
           "{day} {month}", "{day} {month} {year}"),
    "hu": ("Ma, {time}", "Tegnap, {time}", "jan.,febr.,márc.,ápr.,máj.,jún.,júl.,aug.,szept.,okt.,nov.,dec.",
           "{month} {day}.", "{year}. {month} {day}."),
}

for line in sys.stdin:
    zone, then, now, language = line.split()
    today, yesterday, months, day_month, day_month_year = TEXTS[language]
    a = datetime.fromtimestamp(int(then), ZoneInfo(zone))
    b = datetime.fromtimestamp(int(now), ZoneInfo(zone))
    days = (b.date() - a.date()).days
    time = f"{a.hour:02}:{a.minute:02}"
    if days in (0, 1):
        print((today if days == 0 else yesterday).replace("{time}", time))
        continue
    month = months.split(",")[a.month - 1]
    pattern = day_month if a.year == b.year else day_month_year
    print(pattern.replace("{day}", str(a.day)).replace("{month}", month).replace("{year}", str(a.year)))
