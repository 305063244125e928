
From alice@kovala.example Fri, 09 Dec 94 18:02 EET
To: bob
Subject: Modem cable
Date: Fri, 09 Dec 94 18:02 EET
From: alice@kovala.example   (Alice Harju)
Reply-To: 
Organization: Kovala Lakeside BBS, Tampere
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: <0026@kovala.example>

Found the spare modem cable in the club cupboard.  It is on your desk.

Alice

From kari@nordhub.example.net Fri Dec  9 09:30:00 1994
Date: Fri, 9 Dec 1994 09:30:00 +0200
From: Kari Nurmi <kari@nordhub.example.net>
Message-Id: <199412090730.JAA10001@nordhub.example.net>
To: bob@kovala.example
Subject: Re: Spare 2400 modem

Yes, borrow it until January.  The power supply is in the same box.

Kari
