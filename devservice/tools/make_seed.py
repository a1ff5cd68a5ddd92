#!/usr/bin/env python3
"""Writes devservice/seed/seed.json, the demo data the stand-in loads into a fresh database.

The output is committed; run this again only to change the demo data. Everything is derived from a
fixed random seed so the file is stable between runs.
"""
import json
import os
import random

rnd = random.Random(7)

GENRES = ["Action", "Adventure", "Animation", "Comedy", "Drama", "Fantasy", "Romance", "Sci-Fi",
          "Thriller"]
WORDS_A = ["Silent", "Crimson", "Hidden", "Last", "Broken", "Golden", "Midnight", "Frozen", "Distant",
           "Wild", "Hollow", "Electric", "Paper", "Iron", "Velvet", "Lunar", "Burning", "Quiet"]
WORDS_B = ["Harbor", "Empire", "Garden", "Signal", "Kingdom", "River", "Orchard", "Circuit", "Lantern",
           "Frontier", "Voyage", "Archive", "Meadow", "Tower", "Canyon", "Station", "Mirror", "Tide"]
FIRST = ["Ava", "Ben", "Chloe", "Dario", "Elif", "Femi", "Gwen", "Hiro", "Ines", "Jonas", "Kira",
         "Luca", "Mina", "Nico", "Oona", "Pavel", "Quinn", "Rosa", "Sami", "Tara", "Umar", "Vera",
         "Wim", "Xena", "Yusuf", "Zoe"]
LAST = ["Adler", "Brandt", "Costa", "Dumas", "Eriksen", "Fontaine", "Garcia", "Hale", "Ivanova",
        "Jensen", "Kowalski", "Laurent", "Moreau", "Novak", "Okafor", "Petrov"]


def title(i):
    return f"{WORDS_A[i % len(WORDS_A)]} {WORDS_B[(i * 7 + 3) % len(WORDS_B)]}"


def date(year, i):
    return f"{year}-{(i % 12) + 1:02d}-{(i * 3 % 27) + 1:02d}"


def stamp(i):
    return f"2026-{(i % 11) + 1:02d}-{(i * 5 % 27) + 1:02d} {(i * 7) % 24:02d}:{(i * 13) % 60:02d}:00"


seed = {"genres": GENRES}

# Users: the first five have fixed roles that the tests and the demo rely on.
users = []
fixed = [
    ("alice", "Alice Adler", "alice@navro.test", "creator", "#8B5CF6", 5400, True),
    ("bob", "Bob Brandt", "bob@navro.test", "user", "#10B981", 320, False),
    ("carol", "Carol Costa", "carol@navro.test", "user", "#F59E0B", 0, False),
    ("dario", "Dario Dumas", "dario@discord.navro.test", "user", "#3B82F6", 150, False),
    ("elif", "Elif Eriksen", "elif@gmail.navro.test", "user", "#EF4444", 2200, False),
]
for i, (username, name, email, kind, color, xp, verified) in enumerate(fixed, start=1):
    users.append({"id": i, "username": username, "display_name": name, "email": email,
                  "account_type": kind, "color": color, "xp": xp, "is_verified": verified})
for i in range(6, 21):
    f, l = FIRST[i % len(FIRST)], LAST[i % len(LAST)]
    users.append({"id": i, "username": f"{f.lower()}{i}", "display_name": f"{f} {l}",
                  "email": f"{f.lower()}{i}@navro.test", "account_type": "user",
                  "color": "#%06X" % rnd.randrange(0x202020, 0xE0E0E0), "xp": rnd.randrange(0, 9000),
                  "is_verified": i % 7 == 0})
for u in users:
    xp, level, step = u["xp"], 1, 100
    while xp >= step and level < 100:
        xp -= step
        level += 1
        step *= 2
    u.update({"level": level, "gender": ["", "male", "female", "other"][u["id"] % 4],
              "about": f"Hi, I am {u['display_name'].split()[0]}.",
              "avatar": f"avatar_{u['id']}.png" if u["id"] != 3 else None,
              "created": f"2025-{(u['id'] % 12) + 1:02d}-10T09:30:00Z",
              "rank": ["Rookie", "Explorer", "Veteran", "Legend"][min(3, level // 3)]})
users[3]["discord_id"] = "710000000000000004"
users[4]["google_sub"] = "google-sub-0005"
seed["users"] = users
seed["badges"] = [
    {"id": "first_watch", "title": "First watch", "description": "Watch your first title", "target": 1},
    {"id": "binge", "title": "Binge", "description": "Watch 25 episodes", "target": 25},
    {"id": "critic", "title": "Critic", "description": "Write 10 comments", "target": 10},
    {"id": "collector", "title": "Collector", "description": "Create 3 collections", "target": 3},
]
seed["user_badges"] = [{"user_id": u, "badge_id": b, "current": c} for u, b, c in
                       [(1, "first_watch", 1), (1, "binge", 25), (1, "critic", 7), (2, "first_watch", 1),
                        (5, "collector", 3), (5, "first_watch", 1)]]
follows = {(1, 2), (2, 1), (1, 5), (5, 1), (2, 3), (4, 1), (5, 2)}
for i in range(6, 21):
    follows.add((i, 1))
    follows.add((i, 1 + (i % 5)))
seed["follows"] = sorted([[a, b] for a, b in follows if a != b])

# People with pictures.
people = [{"id": i, "name": f"{FIRST[i % len(FIRST)]} {LAST[(i * 3) % len(LAST)]}",
           "image": f"public/upload/people/person_{i}.jpg"} for i in range(1, 41)]
seed["people"] = people

# Catalog items and posts share one id sequence: movies, then series, then manga, then posts.
next_id = 1
movies, series, mangas = [], [], []
for i in range(60):
    iid = next_id
    next_id += 1
    g = [GENRES[i % 9], GENRES[(i * 4 + 2) % 9]]
    movies.append({"id": iid, "type": "movie", "title": title(i), "self": f"movie-{iid}",
                   "overview": f"{title(i)} is a demo movie number {i + 1} of the local catalog.",
                   "poster": f"public/upload/poster/poster_{iid}.jpg",
                   "cover": f"public/upload/backdrop/backdrop_{iid}.jpg",
                   "release_date": date(2000 + i % 25, i), "imdb_rating": round(5 + (i * 37 % 45) / 10, 1),
                   "runtime": 80 + i % 60, "genres": sorted(set(g)), "views": (i * 7919) % 50000,
                   "featured": 1 if i % 10 == 0 else 0, "created_at": stamp(i),
                   "data": {"Studio": f"Studio {i % 6 + 1}", "Country": ["US", "FR", "JP", "KR"][i % 4]}})
for i in range(30):
    iid = next_id
    next_id += 1
    g = [GENRES[(i + 3) % 9], GENRES[(i * 5 + 1) % 9]]
    series.append({"id": iid, "type": "series", "title": f"The {title(i + 60)}", "self": f"serie-{iid}",
                   "overview": f"A demo series number {i + 1} with several seasons.",
                   "poster": f"public/upload/poster/poster_{iid}.jpg",
                   "cover": f"public/upload/backdrop/backdrop_{iid}.jpg",
                   "first_air_date": date(2010 + i % 15, i), "imdb_rating": round(6 + (i * 13 % 38) / 10, 1),
                   "genres": sorted(set(g)), "views": (i * 6007) % 80000, "featured": 1 if i % 8 == 0 else 0,
                   "created_at": stamp(i + 60), "data": {"Network": f"Channel {i % 4 + 1}"}})
for i in range(30):
    iid = next_id
    next_id += 1
    mangas.append({"id": iid, "post_id": iid, "title": f"{title(i + 90)} Chronicle", "title_sub": f"Vol. story {i + 1}",
                   "image": f"public/upload/manga/cover_{iid}.jpg", "cover": f"public/upload/manga/cover_{iid}.jpg",
                   "overview": f"Demo manga number {i + 1}.", "type": ["manga", "manhwa", "manhua"][i % 3],
                   "status": ["ongoing", "completed", "hiatus"][i % 3], "author": people[i % 40]["name"],
                   "artist": people[(i + 5) % 40]["name"], "release_date": date(2005 + i % 20, i),
                   "rating": round(6 + (i * 17 % 40) / 10, 1), "view": (i * 3571) % 40000,
                   "content_rating": ["safe", "suggestive"][i % 2],
                   "tags": [GENRES[i % 9], GENRES[(i + 4) % 9]] if i % 2 else f"{GENRES[i % 9]}, {GENRES[(i + 2) % 9]}",
                   "created": stamp(i + 90)})
seed["movies"], seed["series"], seed["mangas"] = movies, series, mangas

seasons, episodes, season_id, episode_id = [], [], 1, 1
for i, s in enumerate(series):
    first = 2 if i % 6 == 5 else 1  # some series start their numbering at season 2
    count = 1 + i % 3
    total = 0
    for n in range(first, first + count):
        eps = 3 + (i + n) % 4
        seasons.append({"id": season_id, "series_id": s["id"], "season_number": n, "name": f"Season {n}",
                        "overview": f"Season {n} of {s['title']}.", "poster_path": s["poster"],
                        "air_date": date(2010 + i % 15 + n, n), "episode_count": eps})
        for e in range(1, eps + 1):
            episodes.append({"id": episode_id, "series_id": s["id"], "season_id": season_id, "season_number": n,
                             "episode_number": e, "name": f"Episode {e}", "overview": f"S{n}E{e} of {s['title']}.",
                             "still_path": f"/public/upload/still/still_{(episode_id % 24) + 1}.jpg",
                             "air_date": date(2010 + i % 15 + n, e), "runtime": 20 + e * 2,
                             "vote_average": round(6 + (episode_id % 30) / 10, 1), "view": episode_id * 13 % 900})
            episode_id += 1
            total += 1
        season_id += 1
    s["episodes_count"] = total
    s["number_of_seasons"] = count
seed["seasons"], seed["episodes"] = seasons, episodes

volumes, chapters, volume_id, chapter_id = [], [], 1, 1
for i, m in enumerate(mangas):
    for v in range(1, 3):
        volumes.append({"id": volume_id, "manga_id": m["id"], "volume_number": v, "title": f"Volume {v}",
                        "created": stamp(i + v)})
        for c in range(1, 4):
            number = (v - 1) * 3 + c
            chapters.append({"id": chapter_id, "manga_id": m["id"], "volume_id": volume_id,
                             "chapter_number": number + (0.5 if (i == 0 and c == 3) else 0),
                             "title": f"Chapter {number}", "release_date": date(2020 + v, number),
                             "view": (chapter_id * 31) % 700, "page_count": 4 + (chapter_id % 4)})
            chapter_id += 1
        volume_id += 1
seed["volumes"], seed["chapters"] = volumes, chapters

credits = []
for item in movies + series:
    for k in range(4):
        p = people[(item["id"] * 3 + k) % 40]
        credits.append({"content_id": item["id"], "person_id": p["id"],
                        "character": f"Role {k + 1}" if k < 3 else None,
                        "job": "Director" if k == 3 else "Actor",
                        "department": "Directing" if k == 3 else "Acting"})
seed["credits"] = credits

posts = []
for i in range(40):
    iid = next_id
    next_id += 1
    posts.append({"id": iid, "user_id": 1 + (i % 12), "title": f"Discussion {i + 1}: {title(i + 5)}",
                  "description": f"What did everyone think of {title(i + 5)}? Post {i + 1}.",
                  "image": f"post_{(i % 8) + 1}.jpg" if i % 3 == 0 else None, "status": 1,
                  "created": stamp(200 - i)})
seed["posts"] = posts

comments, comment_id = [], 1
targets = [p["id"] for p in posts[:15]] + [m["id"] for m in movies[:5]] + [s["id"] for s in series[:3]] + \
          [m["post_id"] for m in mangas[:3]]
for t in targets:
    parents = []
    for k in range(3 + t % 3):
        comments.append({"id": comment_id, "post_id": t, "user_id": 1 + (t + k) % 10, "parent_id": None,
                         "comment": f"Comment {k + 1} on {t}.", "spoiler": k == 2, "created": f"2026-06-{(k % 27) + 1:02d}T10:{k:02d}:00Z"})
        parents.append(comment_id)
        comment_id += 1
    for k, parent in enumerate(parents[:2]):
        comments.append({"id": comment_id, "post_id": t, "user_id": 1 + (t + k + 4) % 10, "parent_id": parent,
                         "comment": f"Reply to comment {parent}.", "spoiler": False,
                         "created": f"2026-07-{(k % 27) + 1:02d}T12:00:00Z"})
        comment_id += 1
seed["comments"] = comments

reactions = set()
for t in targets + [m["id"] for m in movies[5:20]]:
    for u in range(1, 1 + (t % 7) + 1):
        reactions.add((t, u, "like" if (t + u) % 4 else "down"))
seed["reactions"] = [{"item_id": t, "user_id": u, "reaction": r} for t, u, r in sorted(reactions)]
seed["comment_reactions"] = [{"comment_id": c["id"], "user_id": 2, "reaction": "like"}
                             for c in comments[:20:3]]

types = ["comment", "reply", "discussion", "mention", "friend_request", "follow", "challenge", "request_done",
         "request_completed", "request_declined", "request_failed", "request_processing", "request_approved"]
notifications = []
nid = 1
for user in (1, 2):
    for k, t in enumerate(types):
        actor = 3 + k % 5
        action = posts[k]["id"] if t in ("comment", "reply", "discussion") else (
            actor if not t.startswith("request") else 1 + k % 4)
        notifications.append({"id": nid, "user_id": user, "type": t, "actor_id": actor, "action_id": action,
                              "icon": movies[k]["title"] if t.startswith("request") else "",
                              "body": "", "is_read": k % 3 == 0, "created": stamp(300 + k)})
        nid += 1
# The Discord stand-in's user (dario) has twelve unread ones (more than the bell's pop-over
# lists): comments and replies on his post, new followers, mentions and discussions.
dario_kinds = [("comment", 2, 124), ("reply", 3, 124), ("follow", 8, 8), ("discussion", 1, 121),
               ("mention", 5, 5), ("follow", 13, 13)]
for k in range(12):
    t, actor, action = dario_kinds[k % len(dario_kinds)]
    notifications.append({"id": nid, "user_id": 4, "type": t, "actor_id": actor, "action_id": action,
                          "icon": "", "body": "", "is_read": False,
                          "created": f"2026-12-{15 - k // 2:02d} {20 - k % 2 * 6:02d}:00:00"})
    nid += 1
seed["notifications"] = notifications

seed["collections"] = [
    {"id": 1, "user_id": 1, "name": "Weekend picks", "description": "Easy watching", "is_public": True,
     "items": [movies[0]["id"], movies[3]["id"], series[1]["id"]]},
    {"id": 2, "user_id": 1, "name": "Top sci-fi", "description": "", "is_public": False,
     "items": [movies[7]["id"], movies[16]["id"]]},
    {"id": 3, "user_id": 2, "name": "To watch", "description": "Later", "is_public": True,
     "items": [series[4]["id"]]},
    {"id": 4, "user_id": 4, "name": "Rainy days", "description": "", "is_public": False,
     "items": [movies[2]["id"], series[2]["id"], mangas[0]["id"]]},
]
seed["favorites"] = [{"user_id": 1, "content_id": c} for c in (movies[1]["id"], movies[2]["id"], series[0]["id"])] + \
                    [{"user_id": 2, "content_id": movies[5]["id"]}] + \
                    [{"user_id": 4, "content_id": c} for c in (movies[3]["id"], movies[8]["id"], series[1]["id"],
                                                               series[5]["id"], movies[11]["id"])]
seed["history"] = [
    {"user_id": 1, "content_id": movies[0]["id"], "episode_id": None, "progress": 42.5, "updated": stamp(1)},
    {"user_id": 1, "content_id": series[0]["id"], "episode_id": episodes[0]["id"], "progress": 90.0,
     "updated": stamp(2)},
    {"user_id": 2, "content_id": movies[4]["id"], "episode_id": None, "progress": 10.0, "updated": stamp(3)},
    {"user_id": 4, "content_id": movies[1]["id"], "episode_id": None, "progress": 63.0, "updated": stamp(4)},
    {"user_id": 4, "content_id": series[2]["id"], "episode_id": episodes[5]["id"], "progress": 25.0,
     "updated": stamp(5)},
    {"user_id": 4, "content_id": movies[6]["id"], "episode_id": None, "progress": 97.0, "updated": stamp(6)},
    {"user_id": 4, "content_id": movies[9]["id"], "episode_id": None, "progress": 8.0, "updated": stamp(7)},
]
statuses = [(1, "done"), (2, "declined"), (3, "processing"), (4, "failed"), (0, "pending"), (0, "approved")]
seed["requests"] = [{"id": k + 1, "user_id": 1 if k < 4 else 2, "tmdb_id": 1000 + k, "name": f"Requested title {k + 1}",
                     "media_type": "movie" if k % 2 == 0 else "tv", "image": f"/req_{k + 1}.jpg",
                     "status_raw": raw, "status_text": text, "progress_pct": 50 if text == "processing" else 0,
                     "retry_count": 1 if text == "failed" else 0, "can_retry": text == "failed",
                     "created": stamp(400 + k)} for k, (raw, text) in enumerate(statuses)]
dario_requests = [(1, "completed", 0, 0, "movie"), (2, "declined", 0, 0, "tv"), (4, "failed", 0, 1, "movie"),
                  (0, "pending", 0, 0, "tv")]
seed["requests"] += [{"id": 7 + k, "user_id": 4, "tmdb_id": 7201 + k, "name": f"Dario's request {k + 1}",
                      "media_type": kind, "image": f"/req_{7 + k}.jpg", "status_raw": raw,
                      "status_text": text, "progress_pct": pct, "retry_count": retries,
                      "can_retry": False, "created": stamp(410 + k)}
                     for k, (raw, text, pct, retries, kind) in enumerate(dario_requests)]
seed["feedback"] = [
    {'id': 1, 'user_id': 1, 'type': 'bug', 'title': 'Player freezes when skipping an episode', 'description': 'The video stops and the controls no longer answer after pressing Next twice quickly.', 'status': 'resolved', 'progress_pct': 100, 'priority': 'high', 'admin_notes': 'Fixed in 1.12.0: the player now waits for the previous episode to close.', 'created_at': '2026-06-17T20:20:00Z'},
    {'id': 2, 'user_id': 1, 'type': 'feature', 'title': 'Keyboard shortcut to skip the intro', 'description': 'A key that jumps 85 seconds ahead would save a lot of clicks.', 'status': 'in_progress', 'progress_pct': 57.9, 'priority': None, 'admin_notes': None, 'created_at': '2026-07-02T09:05:00Z'},
    {'id': 3, 'user_id': 1, 'type': 'bug', 'title': 'Subtitles drift on long films', 'description': 'After an hour the Sinhala subtitles are about two seconds late.', 'status': 'under_review', 'progress_pct': 30, 'priority': 'medium', 'admin_notes': None, 'created_at': '2026-07-14T18:40:00Z'},
    {'id': 4, 'user_id': 1, 'type': 'feature', 'title': 'Offline downloads', 'description': 'Let me keep an episode for a flight.', 'status': 'declined', 'progress_pct': 0, 'priority': None, 'admin_notes': 'Streams come from outside hosts, so we cannot offer offline copies.', 'created_at': '2026-07-20T11:00:00Z'},
    {'id': 5, 'user_id': 1, 'type': 'bug', 'title': 'Reader skips a page', 'description': 'In webtoon mode page 12 of chapter 3 never shows.', 'priority': 'critical', 'created_at': '2026-07-22T03:33:00Z'},
    {'id': 6, 'user_id': 2, 'type': 'feature', 'title': 'A dark reader mode', 'description': 'Add a darker background to the manga reader.', 'status': 'pending', 'progress_pct': 0, 'priority': None, 'admin_notes': None, 'created_at': '2026-07-22T03:33:00Z'},
]
seed["release"] = {"id": 42, "version_code": 5100, "version_name": "1.12.0",
                   "changelog": ["Faster start-up", "New reader modes"], "is_critical": False,
                   "package_name": "NavroZuzad-Setup-1.12.0.exe", "package_size": 262144}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "seed", "seed.json")
with open(out, "w", encoding="utf-8") as fh:
    json.dump(seed, fh, indent=1, ensure_ascii=False)
    fh.write("\n")
print(f"wrote {out}: {len(movies)} movies, {len(series)} series, {len(episodes)} episodes, "
      f"{len(mangas)} manga, {len(chapters)} chapters, {len(posts)} posts, {len(comments)} comments")
