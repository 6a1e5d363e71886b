"""Tests of the voice tool and the checker's ear, on small fixtures made here.

  ~/.cache/wordshoot-tools/venv/bin/python -m unittest tools/content/test_voice_tools.py
The voice tests load the real voice from the model hub; the ear test runs the real
recogniser (skipped when its packages are not installed).
"""
import contextlib
import importlib.util
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_voices  # noqa: E402
import voice_level  # noqa: E402
import heard_text  # noqa: E402
from heard_text import heard_as, read_homophones, same_word, wer  # noqa: E402
from voice_say import said  # noqa: E402
from voice_texts import Line, fill_sentence, read_lines  # noqa: E402

SHIPPED = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
RATE = 22050


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def tiny_assets(folder, words, riddles, sentences):
    """An assets folder with one topic, Animals, of the given words, and its two '/' tables."""
    os.makedirs(os.path.join(folder, "CSVData"))

    def write(name, text):
        with open(os.path.join(folder, "CSVData", name), "w", encoding="utf-8") as f:
            f.write(text)

    write("TopicWords.csv", "Animals\n" + "".join(w + "\n" for w in words))
    write("QuizWords.csv", "동물/Animals\n" + "".join(f"뜻/{r}\r\n" for r in riddles))
    write("Sentence.csv", "동물/Animals\n" + "".join(f"뜻/{s}\n" for s in sentences))


class Texts(unittest.TestCase):
    def test_sentences_are_filled_as_the_game_fills_them(self):
        for sentence, word, filled in [
            ("My ___ says woof woof.", "dog", "My dog says woof woof."),
            ("I eat a ___ ___ at the game.", "hot dog", "I eat a hot dog at the game."),
            ("I wear a ___-___ in summer.", "T-shirt", "I wear a T-shirt in summer."),
            ("___ and ___ again.", "hop", "hop and hop again."),
        ]:
            self.assertEqual(fill_sentence(sentence, word), filled)

    def test_the_tables_give_three_lines_per_word_named_by_number(self):
        with tempfile.TemporaryDirectory() as tmp:
            tiny_assets(tmp, ["dog", "hot dog"], ["It barks.", "Food in a bun."], ["My ___ barks.", "A ___ ___!"])
            lines = read_lines(tmp)
        self.assertEqual([(ln.kind, ln.text) for ln in lines], [
            ("word", "dog"), ("word", "hot dog"), ("riddle", "It barks."), ("riddle", "Food in a bun."),
            ("sentence", "My dog barks."), ("sentence", "A hot dog!")])
        self.assertEqual(lines[1].rel_path(), "Sound/Topic/Animals/01_hot_dog.ogg")
        self.assertEqual(lines[3].rel_path(), "Sound/Riddle/Animals/01_hot_dog.ogg")


class Pronunciation(unittest.TestCase):
    """Each entry of the table, as the voice's own phonemizer turns it into sounds."""

    @classmethod
    def setUpClass(cls):
        from voice_synth import Voice
        cls.voice = Voice(make_voices.SETTINGS["voice"], make_voices.SETTINGS["espeak"])

    def phonemes(self, text):
        return " ".join(self.voice.phonemes(said(text)))

    def test_heteronyms_get_the_meaning_of_the_line(self):
        for text, want, not_want in [
            ("read", "ɹˈiːd", "ɹˈɛd"),                       # the verb, not the colour
            ("I read a book every night.", "ɹˈiːd", "ɹˈɛd"),
            ("Salty water with big waves. Fish live there.", "lˈɪv", "lˈaɪv"),
            ("Please close the door.", "klˈəʊz", "klˈəʊs"),  # to close, not near
        ]:
            p = self.phonemes(text)
            self.assertIn(want, p, text)
            self.assertNotIn(not_want, p, text)

    def test_compounds_and_stress(self):
        self.assertIn("tˈiː", self.phonemes("T-shirt"))
        self.assertIn("ʃˈɜːt", self.phonemes("I wear a T-shirt in summer."))
        self.assertIn("tˈiːn", self.phonemes("thirteen"))  # thir-TEEN, not THIR-ty
        self.assertIn("pˈɪŋ pˈɒŋ", self.phonemes("ping-pong"))
        for text, want in [("This person fixes cars with tools.", "kˈɑːɹz"), ("It roars!", "ɹˈɔːɹz"),
                           ("The cat drinks milk and says meow.", "miːˈaʊ")]:
            self.assertIn(want, self.phonemes(text), text)
        # a mark after raw phonemes is not read out ("exclamation")
        for spoken in [said("It roars!"), make_voices.spoken_text(Line("word", "N", 1, "one", "one"), {"word_end": "!"})]:
            self.assertNotIn("kləm", " ".join(self.voice.phonemes(spoken)), spoken)
        self.assertEqual(said("one"), "[[ wˈʌn ]]")
        self.assertEqual(said("I have one nose."), "I have one nose.", "a line's own word only")
        self.assertEqual(said("Ready? Bread!"), "Ready? Bread!", "whole words only")


def speechlike(seconds, level_db, lead=0.4, tail=0.5, click=False):
    """A voiced vowel-like tone with an envelope, silence around it, optionally a sharp click."""
    t = np.arange(int(seconds * RATE)) / RATE
    x = sum(np.sin(2 * np.pi * 140 * k * t) / k for k in range(1, 12)) * np.hanning(len(t))
    x = x / np.max(np.abs(x)) * 10 ** (level_db / 20)
    if click:
        x[len(x) // 3] = 0.99
    return np.concatenate([np.zeros(int(lead * RATE)), x, np.zeros(int(tail * RATE))])


class Loudness(unittest.TestCase):
    def test_quiet_and_loud_takes_come_out_alike_and_within_the_limits(self):
        import soundfile
        with tempfile.TemporaryDirectory() as tmp:
            for name, take in [("quiet", speechlike(0.7, -40)), ("loud with a click", speechlike(1.2, -3, click=True)),
                               ("short", speechlike(0.2, -20, lead=0.05, tail=0.05))]:
                x = voice_level.level(take, RATE)
                lufs, peak, lead, tail = voice_level.measure(x, RATE)
                self.assertAlmostEqual(lufs, -16.0, delta=0.2, msg=name)
                self.assertLessEqual(peak, -2.0 + 0.05, name)
                self.assertLessEqual(lead, 0.15, name)
                self.assertLessEqual(tail, 0.25, name)
                self.assertGreaterEqual(lead, 0.04, name + ": a soft onset keeps a breath before it")
                # and the shipped form: Vorbis decoded again stays within the checker's limits
                out = os.path.join(tmp, "take.ogg")
                make_voices.encode(x, RATE, out)
                y, rate = soundfile.read(out)
                lufs, peak, lead, tail = voice_level.measure(y, rate)
                self.assertAlmostEqual(lufs, -16.0, delta=0.6, msg=name)
                self.assertLessEqual(peak, -1.0, name)
                self.assertEqual(soundfile.info(out).channels, 1)


class Incremental(unittest.TestCase):
    def run_tool(self, assets, lock):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(make_voices.main(["--assets", assets, "--lock", lock, "--jobs", "2"]), 0)
        return out.getvalue()

    def test_only_a_changed_line_is_recorded_again(self):
        with tempfile.TemporaryDirectory() as tmp:
            assets, lock = os.path.join(tmp, "assets"), os.path.join(tmp, "lock.json")
            tiny_assets(assets, ["dog", "cat"], ["It barks.", "It purrs."], ["My ___ barks.", "The ___ purrs."])
            self.assertIn("6 to record", self.run_tool(assets, lock))
            riddle = os.path.join(assets, "Sound/Riddle/Animals/01_cat.ogg")
            word = os.path.join(assets, "Sound/Topic/Animals/00_dog.ogg")
            before = read(word)
            self.assertIn("0 to record", self.run_tool(assets, lock))
            tiny_assets_text = read(os.path.join(assets, "CSVData/QuizWords.csv"), "r")
            with open(os.path.join(assets, "CSVData/QuizWords.csv"), "w", encoding="utf-8") as f:
                f.write(tiny_assets_text.replace("It purrs.", "It purrs and naps."))
            old_riddle = read(riddle)
            out = self.run_tool(assets, lock)
            self.assertIn("1 to record", out)
            self.assertIn("Sound/Riddle/Animals/01_cat.ogg", out)
            self.assertNotEqual(read(riddle), old_riddle)
            self.assertEqual(read(word), before)
            # a file that no line needs goes; a damaged one is made again
            extra = os.path.join(assets, "Sound/Topic/Animals/02_cow.ogg")
            shutil.copy(word, extra)
            with open(word, "ab") as f:
                f.write(b"x")
            out = self.run_tool(assets, lock)
            self.assertIn("1 to record, 5 unchanged, 1 old files removed", out)
            self.assertFalse(os.path.exists(extra))
            self.assertEqual(json.loads(read(lock, "r"))["voice"], make_voices.SETTINGS["voice"])
            # a take chosen by voice_takes.py stays, and a changed line goes back to the first take
            data = json.loads(read(lock, "r"))
            take = {"word_end": "!"}
            dog = Line("word", "Animals", 0, "dog", "dog")
            data["recordings"]["Sound/Topic/Animals/00_dog.ogg"].update(
                key=make_voices.key_of(dog, data["model_sha256"], take), take=take)
            with open(lock, "w", encoding="utf-8") as f:
                json.dump(data, f)
            self.assertIn("0 to record", self.run_tool(assets, lock))
            self.assertEqual(json.loads(read(lock, "r"))["recordings"]["Sound/Topic/Animals/00_dog.ogg"]["take"], take)

    def test_the_key_follows_the_text_the_settings_and_the_take(self):
        a = Line("riddle", "Animals", 1, "cat", "It purrs.")
        b = Line("riddle", "Animals", 1, "cat", "It purrs and naps.")
        self.assertEqual(make_voices.key_of(a, "m"), make_voices.key_of(Line(*a.__dict__.values()), "m"))
        self.assertNotEqual(make_voices.key_of(a, "m"), make_voices.key_of(b, "m"))
        self.assertNotEqual(make_voices.key_of(a, "m"), make_voices.key_of(a, "another model"))
        self.assertEqual(make_voices.key_of(a, "m"), make_voices.key_of(a, "m", {}), "the first take is the plain one")
        self.assertNotEqual(make_voices.key_of(a, "m"), make_voices.key_of(a, "m", {"length_scale": 1.4}))
        dog = Line("word", "Animals", 0, "dog", "dog")
        self.assertEqual(make_voices.spoken_text(dog), "dog.")
        self.assertEqual(make_voices.spoken_text(dog, {"word_end": "!"}), "dog!")
        self.assertNotEqual(make_voices.key_of(dog, "m"), make_voices.key_of(dog, "m", {"carrier": "the"}))
        for kind, takes in make_voices.TAKES.items():
            for take in takes:  # every take keeps a child's pace
                self.assertTrue(1.05 <= make_voices.settings_of(Line(kind, "A", 0, "w", "w"), take)["length_scale"] <= 1.45)


class Comparison(unittest.TestCase):
    def test_word_error_rate_is_the_usual_one(self):
        import jiwer
        for ref, hyp in [("the cat sat on the mat", "the cat sat on mat"), ("a b c", "x a b c y"),
                         ("red cat", "big brown dog"), ("it is red", "it is red")]:
            self.assertAlmostEqual(wer(ref, hyp), jiwer.wer(ref, hyp))
        self.assertEqual(wer("What is 7 + 7?", "what is seven plus seven"), 0.0)

    def test_words_heard_the_same(self):
        for heard, word, same in [(" T-shirt.", "T-shirt", True), ("tee shirt", "T-shirt", True),
                                  ("Ping pong!", "ping-pong", True), ("13", "thirteen", True), ("1", "one", True),
                                  ("grey", "gray", True), ("Colourful.", "colorful", True), ("Mum!", "mom", True),
                                  ("Rain.", "ring", False), ("cat", "dog", False), ("Um.", "arm", False),
                                  ("", "egg", False), ("Friends.", "friend", False)]:
            self.assertEqual(same_word(heard, word), same, (heard, word))
        for ref, heard, e in [("I have ten toes.", "I have 10 toes", 0.0), ("It's a grey cat.", "It is a gray cat", 0.0),
                              ("I have ten toes.", "I have 10 toasts.", 0.25)]:
            self.assertAlmostEqual(wer(ref, heard), e, msg=(ref, heard))

    def test_homophones_count_only_through_the_reviewed_table(self):
        table = read_homophones()
        for heard, word, how in [("See.", "sea", "homophone"), ("C", "sea", "homophone"), ("sea", "sea", "exact"),
                                 ("Bye.", "eye", ""), ("Right!", "write", "homophone"), ("here", "ear", ""),
                                 ("See.", "bee", "")]:
            self.assertEqual(heard_as(heard, word, table), how, (heard, word))
        words = {ln.word for ln in read_lines(SHIPPED) if ln.kind == "word"}
        self.assertLessEqual(set(table), words, "an entry for a word the game does not have")
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "h.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# fine\nsea: see  # same sound\nkey: t\n")
            with self.assertRaisesRegex(ValueError, r"h\.txt:3"):
                read_homophones(path)

    def test_sound_words_are_left_out_only_through_the_reviewed_table(self):
        sounds = heard_text.read_sounds()
        for ref, heard, e in [
            # the sound left out on both sides: left out by the ear, spelt its own way, or heard as written
            ("You shiver and your face turns blue. Brr!", "You shiver and your face turns blue.", 0.0),
            ("You shiver and your face turns blue. Brr!", "You shiver and your face turns blue. Brrr!", 0.0),
            ("You scratch your head and think: Hmm?", "You scratch your head and think hum?", 0.0),
            ("Shake the maracas! Chick-a, chick-a!", "Shake the maracas. Chiqué. Chiqué.", 0.0),
            ("Shake the maracas! Chick-a, chick-a!", "Shake the maracas! Chicka chicka!", 0.0),
            # every other word still counts
            ("You shiver and your face turns blue. Brr!", "You shiver and your face turns glue.", 1 / 7),
            ("Shake the maracas! Chick-a, chick-a!", "Shake the bongos. Chiqué. Chiqué.", 1 / 3),
            # a form is left out only where the text has its sound word: "hum" is a word elsewhere
            ("I sing a song.", "I hum a song.", 0.25),
            # a word that only looks like a sound's form is not left out ("a" of "chick a")
            ("Shake the maracas! Chick-a, chick-a!", "Shake a maracas. Chiqué.", 1 / 3),
        ]:
            self.assertAlmostEqual(wer(ref, heard, sounds), e, msg=(ref, heard))
        self.assertGreater(wer("You scratch your head and think: Hmm?", "You scratch your head and think hum?"), 0.1,
                           "without the table the sound word counts")
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "s.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# fine\nBrr: brr  # a shiver\nHmm: hum\n")
            with self.assertRaisesRegex(ValueError, r"s\.txt:3"):
                heard_text.read_sounds(path)

    def test_normal_forms_come_from_the_cache_without_the_normaliser(self):
        saved = heard_text._normaliser
        try:
            heard_text.remember({"Ten toes.": "10 toes"})
            heard_text._normaliser = False  # as where the recogniser's packages are not installed
            self.assertEqual(heard_text.words_of("Ten toes."), ["ten", "toes"])
            with self.assertRaises(heard_text.NotNormalised):
                heard_text.words_of("Something never normalised.")
        finally:
            heard_text._normaliser = saved
            heard_text.remember({})


@unittest.skipUnless(importlib.util.find_spec("faster_whisper"), "the ear's packages are not installed")
class Ear(unittest.TestCase):
    def test_a_word_recorded_as_another_word_is_reported(self):
        import hear_voices
        with tempfile.TemporaryDirectory() as tmp:
            assets = os.path.join(tmp, "assets")
            tiny_assets(assets, ["dog", "cat", "cow"], ["It barks and wags its tail.", "x", "y"],
                        ["My ___ says woof woof.", "a", "b"])
            shipped = os.path.join(SHIPPED, "Sound")
            for kind in ("Topic", "Riddle", "Sentence"):
                os.makedirs(os.path.join(assets, "Sound", kind, "Animals"))
            put = lambda src, dst: shutil.copy(os.path.join(shipped, src), os.path.join(assets, "Sound", dst))
            put("Topic/Animals/01_cat.ogg", "Topic/Animals/00_dog.ogg")  # the planted one: "cat" for dog
            put("Topic/Animals/01_cat.ogg", "Topic/Animals/01_cat.ogg")
            put("Topic/Animals/09_cow.ogg", "Topic/Animals/02_cow.ogg")
            put("Riddle/Animals/00_dog.ogg", "Riddle/Animals/00_dog.ogg")
            put("Sentence/Animals/00_dog.ogg", "Sentence/Animals/00_dog.ogg")
            out = io.StringIO()
            cache = os.path.join(tmp, "heard.json")
            with contextlib.redirect_stdout(out):
                rc = hear_voices.main(["--assets", assets, "--cache", cache, "--accepted", ""])
            text = out.getvalue()
            self.assertEqual(rc, 1, text)
            self.assertIn("Sound/Topic/Animals/00_dog.ogg: \"dog\" is heard as", text)
            self.assertIn("cat", text.split("00_dog.ogg")[1].splitlines()[0].lower())
            self.assertNotIn("01_cat.ogg: \"cat\"", text)
            self.assertNotIn("02_cow.ogg: \"cow\"", text)
            self.assertIn("Sound/Riddle/Animals/01_cat.ogg: no recording", text)
            # with the cache filled, the verdicts come back without the recogniser
            with contextlib.redirect_stdout(io.StringIO()) as again:
                self.assertEqual(hear_voices.main(["--cached-only", "--assets", assets, "--cache", cache,
                                                   "--accepted", ""]), 1)
            self.assertIn("00_dog.ogg: \"dog\" is heard as", again.getvalue())
            # and so they do with the standard library alone, as CI checks them
            plain = subprocess.run(["/usr/bin/python3", "-I", os.path.join(HERE, "hear_voices.py"), "--cached-only",
                                    "--assets", assets, "--cache", cache, "--accepted", ""],
                                   capture_output=True, text=True)
            self.assertEqual(plain.returncode, 1, plain.stdout + plain.stderr)
            self.assertIn("00_dog.ogg: \"dog\" is heard as", plain.stdout)

    def test_a_misheard_word_is_taken_again_and_the_take_kept(self):
        import hear_voices
        import voice_takes
        with tempfile.TemporaryDirectory() as tmp:
            assets, lock, cache = os.path.join(tmp, "assets"), os.path.join(tmp, "lock.json"), os.path.join(tmp, "h.json")
            tiny_assets(assets, ["dog"], ["It barks and wags its tail."], ["My ___ says woof woof."])
            with contextlib.redirect_stdout(io.StringIO()):
                make_voices.main(["--assets", assets, "--lock", lock, "--jobs", "1"])
                word = os.path.join(assets, "Sound/Topic/Animals/00_dog.ogg")
                shutil.copy(os.path.join(SHIPPED, "Sound/Topic/Animals/01_cat.ogg"), word)  # "cat" for dog
                hear_voices.main(["--assets", assets, "--cache", cache, "--accepted", ""])
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    voice_takes.main(["--assets", assets, "--lock", lock, "--cache", cache, "--rounds", "3", "--jobs", "1",
                                     "Sound/Topic/Animals/00_dog.ogg"])
            self.assertIn("1 recording(s) to take again", out.getvalue())
            self.assertIn("1 recording(s) replaced", out.getvalue())
            entry = json.loads(read(lock, "r"))["recordings"]["Sound/Topic/Animals/00_dog.ogg"]
            self.assertEqual(entry["sha256"], make_voices.file_hash(word))
            self.assertIn("take", entry)
            with contextlib.redirect_stdout(io.StringIO()) as again:  # heard already: no recogniser needed
                rc = hear_voices.main(["--cached-only", "--assets", assets, "--cache", cache, "--accepted", ""])
            self.assertNotIn("00_dog.ogg: \"dog\"", again.getvalue())
            self.assertNotEqual(rc, hear_voices.STALE, again.getvalue())
            with contextlib.redirect_stdout(io.StringIO()) as plan:  # and make_voices keeps the chosen take
                make_voices.main(["--assets", assets, "--lock", lock, "--jobs", "1"])
            self.assertIn("0 to record", plan.getvalue())


if __name__ == "__main__":
    unittest.main()
