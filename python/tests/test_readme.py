"""The examples of the README and of help(quorvel) give what they show."""

import doctest
import os
import re

README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def test_the_readme_example_runs_as_shown():
    text = open(README, encoding="utf-8").read()
    python = text[text.index("## Python: `import quorvel`"):]
    example = re.search(r"```python\n(.*?)```", python, re.S).group(1)
    test = doctest.DocTestParser().get_doctest(example, {}, "README", README, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.failures == 0 and runner.tries > 10


def test_the_modules_own_example_runs_as_shown():
    import quorvel

    test = doctest.DocTestParser().get_doctest(quorvel.__doc__, {}, "quorvel", None, 0)
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.failures == 0 and runner.tries == 4
