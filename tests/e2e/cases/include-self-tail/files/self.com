Include-File self.com
